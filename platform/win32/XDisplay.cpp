#include "platform/win32/XDisplay.h"

#include <FL/Fl.H>
#include <FL/x.H>

namespace {

bool ErrorSeen = false;

int RecordError(Display*, XErrorEvent*)
{
    ErrorSeen = true;
    return 0;
}

}

Display* SharedDisplay()
{
    if (fl_display == nullptr) {
        // FLTK's own opening ends the program without a display; ours reports it instead.
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return nullptr;
        fl_open_display(display);
    }
    return fl_display;
}

XErrorTrap::XErrorTrap(Display* display)
    : display(display)
{
    XSync(display, False);
    ErrorSeen = false;
    previous = XSetErrorHandler(RecordError);
}

XErrorTrap::~XErrorTrap()
{
    XSync(display, False);
    XSetErrorHandler(previous);
}

bool XErrorTrap::Failed()
{
    XSync(display, False);
    return ErrorSeen;
}
