#pragma once
// DirectInput 8 on the window system's keys and SDL2's game controllers.
#include "platform/win32/Unknown.h"

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID interfaceId, void** out, IUnknown* outer);
