#pragma once
// The process's current directory, and the folder of its program.
#include <filesystem>

#include "platform/win32/WinTypes.h"

// Fits: copies the path with its terminator and returns its length without it. Too small a
// buffer: returns the size needed, terminator included, and leaves the buffer alone. 0 on failure.
DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer);

// The folder that holds the running program's file; empty when the system does not tell.
std::filesystem::path ProgramDirectory();
