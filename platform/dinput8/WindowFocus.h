#pragma once
// Whether a window of ours holds the keyboard focus: the gate of foreground, non-exclusive access.
#include "platform/win32/WinTypes.h"

// True while the X input focus sits on the top-level window `window` or on any window inside it
// (an OpenGL child, say), and while the pointer is over `window` with the focus on a window that
// holds it: the root window (where the focus falls back without a window manager), the root of the
// pointer's screen when the focus follows the pointer, or a frame. X then sends the keys to the
// window under the pointer.
// The answer stands until an event tells of a change, so asking each tick costs no round trip.
bool HasInputFocus(HWND window);

// True while the X focus sits on a window inside `window` rather than on `window` itself: key
// events then stop at that window, which need not report them to us.
bool FocusIsInside(HWND window);

// The top-level window of ours that an X window belongs to, or null for a foreign window.
HWND TopLevelOf(unsigned long xWindow);

// The window a device's cooperative level may name: a top-level window of ours.
bool IsOurTopLevel(HWND window);
