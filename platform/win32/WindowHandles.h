#pragma once
// How the platform's libraries turn our FLTK windows into window handles and back.
// A handle is the X window id; asking for it creates (shows) the window on first request.
#include "platform/win32/WinTypes.h"

class Fl_Window;

HWND HandleOfWindow(Fl_Window& window);
Fl_Window* WindowOfHandle(HWND handle);

// The X window id a handle carries, and the handle that carries an X window id.
unsigned long XidOf(HWND handle);
HWND HandleOfXid(unsigned long xid);

// Whether the handle still names the window it named when the window services first met it. From
// that first meeting on the window's destruction is followed, so a handle whose window was
// destroyed names no window any more, even once the X server has given its id to a new window.
bool HandleLives(HWND handle);
