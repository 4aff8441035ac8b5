/*
 * Keeps a process-wide display counter and applies it to each of the program's top-level windows
 * on the shared X display. Below 0, the windows get a cursor made from an empty 1x1 bitmap, which
 * is created once and kept. Raised back to 0, each window gets FLTK's default cursor again.
 * Without a display, only the counter moves.
 */
#include "platform/win32/Cursor.h"

#include "platform/win32/XDisplay.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace {

int DisplayCount = 0;
::Cursor Invisible = None;

::Cursor InvisibleCursor(Display* display)
{
    if (Invisible == None) {
        const char emptyBits[1] = {0};
        const Pixmap empty = XCreateBitmapFromData(display, DefaultRootWindow(display), emptyBits, 1, 1);
        XColor black{};
        Invisible = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
        XFreePixmap(display, empty);
    }
    return Invisible;
}

// Subwindows show their top-level window's cursor, as FLTK sets cursors only there.
template <typename Apply>
void ForEachTopLevelWindow(Apply apply)
{
    for (Fl_Window* window = Fl::first_window(); window != nullptr; window = Fl::next_window(window))
        if (window->window() == nullptr && fl_xid(window) != 0)
            apply(*window);
}

}

int ShowCursor(BOOL show)
{
    DisplayCount += show ? 1 : -1;
    Display* display = SharedDisplay();
    if (display == nullptr)
        return DisplayCount;
    // Applied on every lowering below 0, so a window shown meanwhile hides the pointer too.
    if (DisplayCount < 0) {
        const ::Cursor invisible = InvisibleCursor(display);
        ForEachTopLevelWindow([&](Fl_Window& window) { XDefineCursor(display, fl_xid(&window), invisible); });
    } else if (show && DisplayCount == 0) {
        ForEachTopLevelWindow([](Fl_Window& window) { window.cursor(FL_CURSOR_DEFAULT); });
    }
    XFlush(display);
    return DisplayCount;
}
