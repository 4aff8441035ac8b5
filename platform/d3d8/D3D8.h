#pragma once
// Direct3D 8 on OpenGL: the entry point and the objects the engine calls.
#include "platform/win32/Unknown.h"

class IDirect3D8;

// The Direct3D object for the given SDK version, or null.
IDirect3D8* Direct3DCreate8(UINT sdkVersion);
