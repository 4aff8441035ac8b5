#pragma once
// The desktop's top-level windows: enumeration, visibility and placement on the root window.
#include "platform/win32/WinTypes.h"

using WNDENUMPROC = BOOL (*)(HWND window, LPARAM value);

constexpr UINT SW_SHOWNORMAL = 1;
constexpr UINT SW_SHOWMINIMIZED = 2;

struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
static_assert(sizeof(WINDOWPLACEMENT) == 44);

// A handle whose window was destroyed since these calls first met it names no window, though the
// X server may have given its id to a new window (see HandleLives): each call fails for it.

// Calls the callback for every top-level window, topmost first, until it returns FALSE: the
// window manager's client windows, or the root's children when no window manager runs. A new
// window under the id of a destroyed one is left out, having no handle of its own.
BOOL EnumWindows(WNDENUMPROC callback, LPARAM value);
BOOL IsWindow(HWND window);
// Viewable: mapped, and every ancestor mapped.
BOOL IsWindowVisible(HWND window);
// rcNormalPosition is the window's rectangle on the root; length must be 44 on entry.
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
// Moves and resizes the window to rcNormalPosition; its mapping state is left as it is.
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement);
