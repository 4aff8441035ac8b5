#pragma once
// The mouse pointer over our own windows.
#include "platform/win32/WinTypes.h"

// Raises (TRUE) or lowers (FALSE) the display counter, which starts at 0, and returns it. While it
// is below 0 the pointer is invisible over our windows; back at 0 each window shows its own
// default cursor again (an FLTK window's default_cursor).
int ShowCursor(BOOL show);
