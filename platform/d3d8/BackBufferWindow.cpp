#include "platform/d3d8/BackBufferWindow.h"

#include <FL/Fl.H>
#include <FL/x.H>

BackBufferWindow::BackBufferWindow(int width, int height)
    : Fl_Gl_Window(0, 0, width, height)
{
    mode(FL_RGB | FL_DOUBLE);
}

void BackBufferWindow::PassInputToParent()
{
    if (shown())
        XSelectInput(fl_display, fl_xid(this), ExposureMask | StructureNotifyMask);
}

int BackBufferWindow::handle(int event)
{
    switch (event) {
    case FL_PUSH:
    case FL_RELEASE:
    case FL_DRAG:
    case FL_MOVE:
    case FL_ENTER:
    case FL_LEAVE:
    case FL_MOUSEWHEEL:
        return 0;
    default:
        return Fl_Gl_Window::handle(event);
    }
}

// The picture is whatever the game presented last; a repaint by the toolkit must not clear it
// or swap in a stale back buffer. The next Present repaints the window.
void BackBufferWindow::draw() {}

void BackBufferWindow::flush() {}
