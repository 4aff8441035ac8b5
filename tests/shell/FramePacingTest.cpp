/*
 * Checks that IdleWait returns the period minus the milliseconds since the last idle end, negative
 * once overdue, across the clock's wrap.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "shell/Main.h"

namespace {

struct WaitCase {
    std::int32_t Period;
    std::uint32_t Now;
    std::uint32_t LastIdleEnd;
    std::int32_t Wait;
};

TEST(FramePacing, WaitsOutTheRestOfThePeriodAcrossTheClocksWrap)
{
    // Across the wrap, 5 - 0xFFFFFFF0 is 21 unsigned, so 24 - 21 leaves 3.
    constexpr WaitCase cases[] = {
        {16, 1000, 1000, 16},
        {16, 1010, 1000, 6},
        {16, 1016, 1000, 0},
        {16, 1100, 1000, -84},
        {24, 5, 0xFFFFFFF0u, 3},
        {7, 20, 0xFFFFFFF0u, -29},
    };
    for (const WaitCase& c : cases)
        EXPECT_EQ(IdleWait(c.Period, c.Now, c.LastIdleEnd), c.Wait) << c.Now << " " << c.LastIdleEnd;
}

}
