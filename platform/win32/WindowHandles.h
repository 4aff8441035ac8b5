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
