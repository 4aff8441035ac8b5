#pragma once
// Module loading over the modules built into the program: "d3d8.dll" and "dinput8.dll".
// Any other name fails as a missing library would.
#include "platform/win32/WinTypes.h"

using FARPROC = void (*)();

HMODULE LoadLibraryA(const char* fileName);
FARPROC GetProcAddress(HMODULE module, const char* procName);
BOOL FreeLibrary(HMODULE module);
