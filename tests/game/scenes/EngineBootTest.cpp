/*
 * Tests the boot scene by running one EngineBoot Update per tick, then watching three things: its
 * Lines text buffer, the quads of the last batch flush of each Draw, and
 * TalEngine::RequestedScene. The first test records the ticks on which the character grid changes,
 * what the three check rows read once Phase is 2, and the tick of the TITLE request. The second
 * test reseeds the crt generator and replays its sequence. It then checks that each shown
 * character comes from exactly one draw, scaled into codes 32 to 110. Both tests run inside the
 * EngineModules fixture.
 */
#include "engine/TalEngine.h"
#include "game/scenes/EngineBoot.h"
#include "platform/crt/Runtime.h"
#include "tests/support/EngineModules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class BootScene : public ::testing::Test {
protected:
    // Built before each test body and destroyed after it, like any gtest fixture member, so each
    // test starts from fresh engine modules.
    EngineModules modules;
};

}

TEST_F(BootScene, TenScreensThenTheCheckLinesThenTheTitle)
{
    TalEngine::RequestedScene = BOOT;
    EngineBoot boot;
    std::vector<int> filledOn;
    std::vector<std::string> checkText;
    std::vector<int> checkChangedOn;
    int titleRequestedOn = 0;
    // Zeroed so that the first Update that writes any character counts as a change on tick 1.
    char previous[EngineBoot::LineCount][EngineBoot::LineLength + 1] = {};
    // Stops on the tick TITLE is requested; the 330 cap bounds the loop if the request never
    // comes, leaving margin past the expected 317.
    for (int tick = 1; tick <= 330 && titleRequestedOn == 0; ++tick) {
        boot.Update();
        if (std::memcmp(previous, boot.Lines, sizeof previous) != 0) {
            filledOn.push_back(tick);
            std::memcpy(previous, boot.Lines, sizeof previous);
        }
        const std::vector<Quad> quads = QuadsOfLastFlush([&boot] { boot.Draw(); });
        // Phase 2 shows the check lines instead of the random grid; every other phase draws the
        // full grid.
        if (boot.Phase == 2) {
            std::string text;
            // Glyph centres sit at row*16+8, so y 40, 72 and 104 are rows 2, 4 and 6.
            for (const float y : {40.0f, 72.0f, 104.0f}) {
                text += TextOnRow(quads, y) + "|";
            }
            if (checkText.empty() || checkText.back() != text) {
                checkText.push_back(text);
                checkChangedOn.push_back(tick);
            }
        } else {
            // One quad per character: 30 lines of 26 characters is 780. Glyph centres sit at
            // index*16+8, so column 6 starts at 104 and row 29 ends at 472.
            EXPECT_EQ(quads.size(), 30u * 26u) << "tick " << tick;
            EXPECT_EQ(quads.front().X, 104.0f) << "column 6";
            EXPECT_EQ(quads.back().Y, 472.0f) << "row 29";
        }
        if (TalEngine::RequestedScene == TITLE) {
            titleRequestedOn = tick;
        }
    }
    // Ten grid fills, 17 ticks apart.
    EXPECT_EQ(filledOn, (std::vector<int>{1, 18, 35, 52, 69, 86, 103, 120, 137, 154}));
    // Each check line appears 49 ticks after the one before.
    EXPECT_EQ(checkChangedOn, (std::vector<int>{170, 219, 268}));
    EXPECT_EQ(checkText, (std::vector<std::string>{"ROM0  OK|||", "ROM0  OK|ROM1  OK||",
                                                   "ROM0  OK|ROM1  OK|RAM   OK|"}));
    // The title comes 49 ticks after the last check line: 268 + 49 = 317.
    EXPECT_EQ(titleRequestedOn, 317);
}

TEST_F(BootScene, SevenThousandEightHundredDrawsOfCodes32To110)
{
    // Records 7801 numbers from seed 3. 7800 of them cover ten fills of 780 characters; the 7801st
    // shows whether the scene drew any extra.
    crt::srand(3);
    std::vector<int> draws;
    for (int i = 0; i < 7801; ++i) {
        draws.push_back(crt::rand());
    }
    crt::srand(3);
    EngineBoot boot;
    std::vector<char> shown;
    for (int tick = 1; tick <= 317; ++tick) {
        boot.Update();
        // Samples each fill once, at Phase 1 with Timer 15, so the ten snapshots cover all ten
        // fills.
        if (boot.Phase == 1 && boot.Timer == 15) {
            for (const auto& line : boot.Lines) {
                EXPECT_EQ(std::strlen(line), 26u);
                shown.insert(shown.end(), line, line + 26);
            }
        }
    }
    // If the scene drew exactly 7800 numbers, the next draw equals the 7801st recorded one.
    EXPECT_EQ(crt::rand(), draws[7800]) << "7800 numbers drawn in all";
    ASSERT_EQ(shown.size(), 7800u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int code = shown[i];
        // Each code is draw/32768*79+32, truncated. For example, draw 0 gives 32, and draw 32767
        // gives 110.997…, which truncates to 110.
        ASSERT_EQ(code, static_cast<int>(static_cast<float>(draws[i]) / 32768.0f * 79.0f + 32.0f)) << i;
        ASSERT_GE(code, 32);
        ASSERT_LE(code, 110);
    }
}
