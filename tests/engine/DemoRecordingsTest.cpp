// What the three recorded demo streams may hold: only button 1 and the directions, never two
// opposite directions, nothing outside each recording's stretch of play, and play inside it.
#include "engine/TalInput.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct RecordingRule {
    const char* Name;
    const std::uint32_t* Masks;
    // The entries First .. Last - 1 hold the play; both ends are pressed.
    int First;
    int Last;
};

TEST(DemoRecordings, HoldPlayOnlyInTheirStretchAndOnlyAllowedMasks)
{
    const RecordingRule rules[] = {
        {"recording 1", TalInput::DemoRecording1, 314, 6678},
        {"recording 2", TalInput::DemoRecording2, 324, 11454},
        {"recording 3", TalInput::DemoRecording3, 304, 10556},
    };
    for (const RecordingRule& rule : rules) {
        SCOPED_TRACE(rule.Name);
        int moves = 0;
        int presses = 0;
        for (int i = 0; i < TalInput::DemoLength; ++i) {
            const std::uint32_t mask = rule.Masks[i];
            ASSERT_EQ(mask & ~(InputButton1 | InputUp | InputDown | InputLeft | InputRight), 0u) << "entry " << i;
            ASSERT_NE(mask & (InputUp | InputDown), InputUp | InputDown) << "entry " << i;
            ASSERT_NE(mask & (InputLeft | InputRight), InputLeft | InputRight) << "entry " << i;
            if (i < rule.First || i >= rule.Last) {
                ASSERT_EQ(mask, 0u) << "entry " << i;
            }
            moves += (mask & ~InputButton1) != 0;
            presses += (mask & InputButton1) != 0 && (i == 0 || (rule.Masks[i - 1] & InputButton1) == 0);
        }
        EXPECT_NE(rule.Masks[rule.First], 0u);
        EXPECT_NE(rule.Masks[rule.Last - 1], 0u);
        EXPECT_GT(moves, 0);
        EXPECT_GT(presses, 0);
    }
}

}
