/*
 * Checks VerticalBlank::Next against a table: blanks fall on a grid that starts at the origin and
 * steps by the period, and Next returns the first grid point after now, which is the origin itself
 * when now is earlier.
 */
#include "platform/d3d8/VerticalBlank.h"

#include <gtest/gtest.h>

TEST(VerticalBlank, TheNextBlankIsTheFirstGridPointAfterNow)
{
    using Clock = VerticalBlank::Clock;
    using std::chrono::microseconds;
    const Clock::time_point origin{microseconds(1'000'000)};
    const Clock::duration period = microseconds(16'667);
    struct Case {
        microseconds now;
        microseconds next;
    };
    // For now = 1'040'000, two periods reach 1'033'334, which is still before now, so the third,
    // 1'050'001, comes next. A now that lies exactly on a grid point moves on to the following
    // one.
    const Case cases[] = {
        {microseconds(999'000), microseconds(1'000'000)},
        {microseconds(1'000'000), microseconds(1'016'667)},
        {microseconds(1'008'000), microseconds(1'016'667)},
        {microseconds(1'016'667), microseconds(1'033'334)},
        {microseconds(1'040'000), microseconds(1'050'001)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VerticalBlank::Next(origin, period, Clock::time_point{c.now}), Clock::time_point{c.next})
            << "now " << c.now.count();
}
