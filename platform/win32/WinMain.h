#pragma once
#include "platform/win32/WinTypes.h"

// Defined by each program; neither program reads its command line.
int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand);
