#pragma once
// A plain FLTK window standing for the game's form, with the X focus and real key events
// (xdotool through the XTEST extension) that the input tests drive it with.
#include "platform/win32/WindowHandles.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <cstdlib>
#include <string>

inline bool CanDriveKeys()
{
    if (std::getenv("DISPLAY") == nullptr || std::system("command -v xdotool >/dev/null 2>&1") != 0)
        return false;
    fl_open_display();
    return fl_display != nullptr;
}

// Waits until the server and FLTK have seen everything sent so far.
inline void Settle()
{
    if (fl_display == nullptr)
        return;
    XSync(fl_display, False);
    for (int i = 0; i < 5; ++i)
        Fl::check();
}

inline void FocusOn(Window xid)
{
    XSetInputFocus(fl_display, xid, RevertToPointerRoot, CurrentTime);
    Settle();
}

inline bool Xdotool(const std::string& arguments)
{
    const bool ok = std::system(("xdotool " + arguments).c_str()) == 0;
    Settle();
    return ok;
}

class InputTestWindow {
public:
    InputTestWindow(int x, int y, const char* title) : window(x, y, 320, 240, title)
    {
        window.end();
        // FLTK hides a window on Escape by default; the game reads Escape as a key instead.
        window.callback([](Fl_Widget*, void*) {});
        handle = HandleOfWindow(window);
        window.wait_for_expose();
        Settle();
    }
    ~InputTestWindow()
    {
        window.hide();
        Settle();
    }

    void Focus() { FocusOn(fl_xid(&window)); }

    Fl_Window window;
    HWND handle = nullptr;
};
