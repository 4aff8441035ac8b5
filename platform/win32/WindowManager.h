#pragma once
// Platform-internal: what the running window manager tells through the properties it sets.
#include <vector>

#include <X11/Xlib.h>

// A property of 32-bit items (windows, atoms or cardinals); empty when it is missing or of another kind.
std::vector<unsigned long> ListProperty(Display* display, Window window, const char* name, Atom type);

// A window manager runs: its check window is still alive.
bool WindowManagerRuns(Display* display, Window root);

// A window manager runs and names the hint among those it supports.
bool WindowManagerSupports(Display* display, Window root, const char* name);
