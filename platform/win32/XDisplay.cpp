#include "platform/win32/XDisplay.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <FL/Fl.H>
#include <FL/x.H>

namespace {

bool ErrorSeen = false;
DisplayLossHandler LossHandler = nullptr;

int RecordError(Display*, XErrorEvent*)
{
    ErrorSeen = true;
    return 0;
}

// As the toolkit's own handler does: the failed request is reported and the program goes on.
// Requests on a window that another program has just destroyed fail so; the toolkit learns of the
// destruction from its events.
int ReportError(Display* display, XErrorEvent* error)
{
    char text[128] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    Fl::warning("X error: %s (request %d, resource 0x%lx)", text, error->request_code, error->resourceid);
    return 0;
}

// Xlib ends the process when this returns, so it never does.
int EndWithTheConnection(Display* display)
{
    LoseDisplay(std::string("the connection to the X display ") + DisplayString(display) + " was lost");
}

}

Display* SharedDisplay()
{
    if (fl_display == nullptr) {
        // FLTK's own opening ends the program without a display; ours reports it instead.
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return nullptr;
        XSetIOErrorHandler(EndWithTheConnection);
        XSetErrorHandler(ReportError);
        fl_open_display(display);
    }
    return fl_display;
}

void EndWithoutADisplay()
{
    const std::string name = XDisplayName(nullptr);
    if (name.empty())
        std::fprintf(stderr, "%s: no X display to open: DISPLAY is not set\n", program_invocation_short_name);
    else
        std::fprintf(stderr, "%s: cannot open the X display %s\n", program_invocation_short_name, name.c_str());
    std::exit(EXIT_FAILURE);
}

void SetDisplayLossHandler(DisplayLossHandler handler)
{
    LossHandler = handler;
}

void LoseDisplay(const std::string& reason)
{
    std::fprintf(stderr, "%s: %s; the program ends\n", program_invocation_short_name, reason.c_str());
    if (LossHandler != nullptr)
        LossHandler(reason);
    std::_Exit(EXIT_FAILURE);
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
