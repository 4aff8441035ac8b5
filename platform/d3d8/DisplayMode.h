#pragma once
// The desktop mode of the X display the device draws on.
#include "platform/d3d8/D3D8.h"

// The desktop's current mode; false when there is no display.
bool CurrentDisplayMode(D3DDISPLAYMODE& mode);
