#pragma once
// Platform-internal: what the running window manager tells through the properties it sets.
#include <vector>

#include <X11/Xlib.h>

// A property of 32-bit items (windows, atoms or cardinals); empty when it is missing or of another kind.
std::vector<unsigned long> ListProperty(Display* display, Window window, const char* name, Atom type);

// The widths of the sides of the frame a window manager puts around a window's client area.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

inline constexpr const char* FrameExtentsName = "_NET_FRAME_EXTENTS";

// The sides of the window's frame as the window manager names them; false when it names none.
bool ReadFrameExtents(Display* display, Window window, FrameExtents& frame);

// A window manager runs: its check window is still alive.
bool WindowManagerRuns(Display* display, Window root);

// A window manager runs and names the hint among those it supports.
bool WindowManagerSupports(Display* display, Window root, const char* name);
