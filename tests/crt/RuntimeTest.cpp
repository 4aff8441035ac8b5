#include "platform/crt/Runtime.h"

#include <cmath>
#include <gtest/gtest.h>

// Must run before any srand in this program: the seed starts at 1.
//   1 * 22695477 + 1 = 0x015A4E36 -> 0x015A = 346
TEST(Runtime, InitialSeedIsOne)
{
    EXPECT_EQ(crt::rand(), 346);
}

// Worked by hand from seed' = seed * 0x015A4E35 + 1 (mod 2^32), result (seed' >> 16) & 0x7FFF:
//   920 * 22695477 + 1 = 20879838841 = 4 * 2^32 + 0xDC890E79 -> 0xDC89 & 0x7FFF = 23689 (discarded)
//   0xDC890E79 -> 0xFA52DD0E -> 0xFA52 & 0x7FFF = 31314
//   0xFA52DD0E -> 0xD76E07E7 -> 0xD76E & 0x7FFF = 22382
//   0xD76E07E7 -> 0xCE6604D4 -> 0xCE66 & 0x7FFF = 20070
TEST(Runtime, SrandDiscardsOneDrawThenFollowsTheFormula)
{
    crt::srand(920);
    EXPECT_EQ(crt::rand(), 31314);
    EXPECT_EQ(crt::rand(), 22382);
    EXPECT_EQ(crt::rand(), 20070);

    crt::srand(920);
    EXPECT_EQ(crt::rand(), 31314) << "reseeding restarts the same sequence";
}

TEST(Runtime, DrawsStayInRange)
{
    crt::srand(0xFFFFFFFFu);
    for (int i = 0; i < 100000; ++i) {
        const int r = crt::rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
    }
}

TEST(Runtime, TrigTakesTheFloatAndComputesInDouble)
{
    const float angle = 0.1f;
    EXPECT_EQ(crt::sin(angle), std::sin(static_cast<double>(angle)));
    EXPECT_EQ(crt::cos(angle), std::cos(static_cast<double>(angle)));
    EXPECT_NE(crt::sin(angle), std::sin(0.1)) << "the argument is the float, not the decimal";
    // Aimed angles: atan2(dx, dy) with 0 pointing down the screen and pi/2 to the right.
    EXPECT_DOUBLE_EQ(crt::atan2(1.0f, 0.0f), M_PI / 2);
    EXPECT_DOUBLE_EQ(crt::atan2(0.0f, 1.0f), 0.0);
}
