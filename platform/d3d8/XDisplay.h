#pragma once
// The X display the device draws on, opened through FLTK only once it is known to exist
// (FLTK ends the process when it cannot open one).
#include "platform/d3d8/D3D8.h"

bool OpenXDisplay();
// The desktop's current mode; false when there is no display.
bool CurrentDisplayMode(D3DDISPLAYMODE& mode);
