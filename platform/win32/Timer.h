#pragma once
// The multimedia timer and Sleep on the system's monotonic clock.
#include "platform/win32/WinTypes.h"

using MMRESULT = UINT;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;

// Milliseconds of a monotonic clock, wrapping as 32-bit.
DWORD timeGetTime();
// A begun period tightens the process's timer slack so that Sleep wakes on time; the slack is
// restored when the last begun period ends. A period of 0 or an unmatched end is refused.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
void Sleep(DWORD milliseconds);
