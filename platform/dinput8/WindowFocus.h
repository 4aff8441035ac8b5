#pragma once
// Whether a window of ours holds the keyboard focus: the gate of foreground, non-exclusive access.
#include "platform/win32/WinTypes.h"

// True while the X input focus sits on the top-level window `window` or on any window inside it
// (an OpenGL child, say). Without a window manager the focus may follow the pointer: then the
// window under the pointer counts.
bool HasInputFocus(HWND window);

// The top-level window of ours that an X window belongs to, or null for a foreign window.
HWND TopLevelOf(unsigned long xWindow);

// The window a device's cooperative level may name: a top-level window of ours.
bool IsOurTopLevel(HWND window);
