#pragma once
// Whether a window of ours holds the keyboard focus: the gate of foreground, non-exclusive access.
#include "platform/win32/WinTypes.h"

// True while the X input focus sits on the top-level window `window` or on any window inside it
// (an OpenGL child, say). Without a window manager the focus may follow the pointer: then the
// window under the pointer counts.
// The answer stands until an event tells of a change, so asking each tick costs no round trip.
bool HasInputFocus(HWND window);

// True while the X focus sits on a window inside `window` rather than on `window` itself: key
// events then stop at that window, which need not report them to us.
bool FocusIsInside(HWND window);

// The top-level window of ours that an X window belongs to, or null for a foreign window.
HWND TopLevelOf(unsigned long xWindow);

// The window a device's cooperative level may name: a top-level window of ours.
bool IsOurTopLevel(HWND window);
