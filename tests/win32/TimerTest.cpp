/*
 * Tests the Windows-style timing and directory calls: Sleep measured with timeGetTime, and
 * timeBeginPeriod and timeEndPeriod through the thread's timer slack read with prctl. It also
 * checks GetCurrentDirectoryA against the current path.
 */
#include "platform/win32/Directory.h"
#include "platform/win32/Timer.h"

#include "tests/support/ScratchDirectory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/prctl.h>

TEST(Timer, SleepLastsAtLeastItsTimeOnTheMillisecondClock)
{
    const DWORD start = timeGetTime();
    Sleep(20);
    // Unsigned subtraction keeps the difference right even if the millisecond count wraps.
    const DWORD elapsed = timeGetTime() - start;
    EXPECT_GE(elapsed, 20u);
}

TEST(Timer, PeriodsTightenTheSlackUntilTheLastOneEnds)
{
    const long before = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    // A period of 0 is refused, and so is ending a period that was never begun.
    EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOCANDO) << "no period was begun";

    ASSERT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    const long tight = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    EXPECT_LT(tight, before);
    ASSERT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
    // Periods nest: the slack stays tight until as many ends as begins have been made.
    EXPECT_EQ(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), tight);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), before);
}

TEST(Directory, CopiesThePathOrTellsTheSizeNeeded)
{
    ScratchDirectory dir;
    const std::string expected = std::filesystem::current_path().string();
    char buffer[260];
    const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    EXPECT_EQ(length, expected.size());
    EXPECT_EQ(std::string(buffer), expected);

    char small[4] = {'x', 'x', 'x', 'x'};
    // A buffer that is too small gets back the needed size, including the terminator, and its
    // contents are left untouched.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), expected.size() + 1);
    EXPECT_EQ(small[0], 'x');
}
