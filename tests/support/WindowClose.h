#pragma once
// Asks a window to close the way a window manager does when its frame's close button is pressed.
// The message reaches the window's program after every event the server sent it before.
#include <string>

// On the display named, or on the one DISPLAY names.
bool SendDeleteWindow(unsigned long window, const std::string& display = "");
