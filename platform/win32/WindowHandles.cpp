#include "platform/win32/WindowHandles.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

HWND HandleOfWindow(Fl_Window& window)
{
    if (!window.shown())
        window.show();
    return HandleOfXid(fl_xid(&window));
}

Fl_Window* WindowOfHandle(HWND handle)
{
    if (handle == nullptr)
        return nullptr;
    return fl_find(XidOf(handle));
}

unsigned long XidOf(HWND handle)
{
    return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(handle));
}

HWND HandleOfXid(unsigned long xid)
{
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(xid));
}
