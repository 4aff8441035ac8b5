#pragma once
// The multimedia timer and Sleep on the system's monotonic clock.
#include "platform/win32/WinTypes.h"

using MMRESULT = UINT;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;

// Milliseconds of a monotonic clock, wrapping as 32-bit.
DWORD timeGetTime();
// Every begin tightens the process's timer slack to about a millisecond's worth of wake-up
// precision; the matching end restores it once the last period is ended.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
void Sleep(DWORD milliseconds);
