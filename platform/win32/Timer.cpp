/*
 * Stands in for the Windows multimedia timer calls on Linux. Time is counted in milliseconds from
 * the monotonic clock, kept to 32 bits. While any period is open, the calling thread's timer slack
 * is tightened, and the sleep resumes after each interruption by a signal.
 */
#include "platform/win32/Timer.h"

#include <cerrno>
#include <ctime>
#include <sys/prctl.h>

namespace {

// The kernel's default slack is 50 us; a tightened timer wakes within a few microseconds.
constexpr unsigned long TightSlackNs = 1000;

int OpenPeriods = 0;
long SavedSlackNs = 0;

}

DWORD timeGetTime()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long long ms = static_cast<unsigned long long>(now.tv_sec) * 1000ull
        + static_cast<unsigned long long>(now.tv_nsec) / 1000000ull;
    // Truncated to 32 bits, so the count wraps around roughly every 49.7 days.
    return static_cast<DWORD>(ms);
}

MMRESULT timeBeginPeriod(UINT period)
{
    if (period == 0)
        return TIMERR_NOCANDO;
    if (OpenPeriods == 0) {
        SavedSlackNs = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
        prctl(PR_SET_TIMERSLACK, TightSlackNs, 0, 0, 0);
    }
    ++OpenPeriods;
    return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT period)
{
    if (period == 0 || OpenPeriods == 0)
        return TIMERR_NOCANDO;
    // Only the last matching end restores the slack that the first begin saved; a saved value that
    // is not positive, as from a failed read, is not restored.
    if (--OpenPeriods == 0 && SavedSlackNs > 0)
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(SavedSlackNs), 0, 0, 0);
    return TIMERR_NOERROR;
}

void Sleep(DWORD milliseconds)
{
    timespec left{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000L};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) {
    }
}
