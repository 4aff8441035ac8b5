#include "platform/dinput8/WindowFocus.h"

#include "platform/win32/WindowHandles.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace {

// Window trees are shallow; the bound only guards against a tree that changes while we walk it.
constexpr int MaxTreeDepth = 32;

bool IsInside(Window inner, Window outer)
{
    for (int depth = 0; depth < MaxTreeDepth && inner != None; ++depth) {
        if (inner == outer)
            return true;
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(fl_display, inner, &root, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree(children);
        if (parent == root)
            return false;
        inner = parent;
    }
    return false;
}

}

HWND TopLevelOf(unsigned long xWindow)
{
    Fl_Window* window = fl_find(static_cast<Window>(xWindow));
    if (window == nullptr || window->top_window() == nullptr)
        return nullptr;
    Fl_Window* top = window->top_window();
    return HandleOfXid(fl_xid(top));
}

bool IsOurTopLevel(HWND window)
{
    return window != nullptr && TopLevelOf(XidOf(window)) == window;
}

bool HasInputFocus(HWND window)
{
    Fl_Window* ours = WindowOfHandle(window);
    if (ours == nullptr || fl_display == nullptr || !ours->shown())
        return false;
    const Window xid = XidOf(window);

    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(fl_display, &focus, &revertTo);
    if (focus == None)
        return false;
    if (focus == PointerRoot) {
        Window root = None;
        Window child = None;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int buttons = 0;
        if (!XQueryPointer(fl_display, DefaultRootWindow(fl_display), &root, &child, &rootX, &rootY, &x, &y,
                           &buttons))
            return false;
        return child != None && IsInside(xid, child);
    }
    if (TopLevelOf(focus) == window)
        return true;
    return IsInside(focus, xid);
}
