#pragma once
// Platform-internal: the one X connection that our FLTK windows and the window services share.
#include <X11/Xlib.h>

// FLTK's connection, opened on first use; null when no display can be opened.
Display* SharedDisplay();

// Catches the X errors of the requests made while it lives (a window that has gone away),
// instead of letting the toolkit's handler report them.
class XErrorTrap {
public:
    explicit XErrorTrap(Display* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits for the requests so far and tells whether any of them failed.
    bool Failed();

private:
    Display* display;
    XErrorHandler previous;
};
