#pragma once
// Asks a window to close the way a window manager does when its frame's close button is pressed.
bool SendDeleteWindow(unsigned long window);
