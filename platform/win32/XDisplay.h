#pragma once
// Platform-internal: the one X connection that our FLTK windows and the window services share.
#include <string>

#include <X11/Xlib.h>

// FLTK's connection, opened on first use; null when no display can be opened. A request that
// fails is reported on stderr and the program goes on; a connection that breaks is LoseDisplay.
Display* SharedDisplay();

// There is no display to open: says so on stderr and ends the program with status 1. For a program
// that has made no window yet, which has nothing to keep.
[[noreturn]] void EndWithoutADisplay();

// What the program keeps when its display is lost; set by the application object.
using DisplayLossHandler = void (*)(const std::string& reason);
void SetDisplayLossHandler(DisplayLossHandler handler);

// The display is gone: the X server has ended, or another program destroyed the main window.
// Writes the reason to stderr, calls the handler, and ends the process with status 1 at once.
// Nothing is taken down: windows, GL contexts and the forms holding them cannot be destroyed
// without their display, and a dead connection fails every request.
[[noreturn]] void LoseDisplay(const std::string& reason);

// Catches the X errors of the requests made while it lives (a window that has gone away),
// instead of letting the shared handler report them.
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
