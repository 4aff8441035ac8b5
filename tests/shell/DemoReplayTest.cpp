// Each built-in recording, replayed as its stage's demo from the state the title gives it, goes
// through the very ticks the recorder saw and reaches the outcome it wrote beside it. The same test
// is also built with the game unoptimised.
#include "engine/RecordedDemos.h"
#include "engine/TalEngine.h"
#include "engine/TalInput.h"
#include "shell/DemoReplay.h"
#include "shell/HeadlessGame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Past the recordings' length: a demo whose ship idles is over long before.
constexpr int TickLimit = 60000;

TEST(DemoReplay, EachRecordingReachesItsRecordedOutcome)
{
    HeadlessGame game;
    for (int stage = 1; stage <= 3; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const RecordedDemos::Outcome& expected = RecordedDemos::Outcomes[stage - 1];
        HeadlessState last{};
        const DemoReplay replay =
            ReplayDemo(game, stage, TickLimit, [&](const HeadlessState& state) { last = state; });
        EXPECT_EQ(replay.TitleTick, expected.TitleTick);
        EXPECT_EQ(replay.Lives < 0 ? RecordedDemos::Ending::GameOver : RecordedDemos::Ending::StageClear,
                  expected.Reason);
        EXPECT_EQ(replay.Score, expected.Score);
        EXPECT_EQ(replay.Lives, expected.Lives);
        EXPECT_EQ(replay.BossTick, expected.BossTick);
        EXPECT_EQ(replay.Digest, expected.Digest) << "the replay left the recorded ticks";
        EXPECT_EQ(last.SceneId, DEMO);
    }
}

// One entry steered otherwise sends the ship along another path for a while; in this recording the
// score, the lives and the end stay as they were, and only the ticks on the way tell the two apart.
TEST(DemoReplay, OneEntrySteeredOtherwiseLeavesTheRecordedTicks)
{
    constexpr int Entry = 5416;
    std::vector<std::uint32_t> masks(TalInput::DemoRecording1, TalInput::DemoRecording1 + TalInput::DemoLength);
    masks[Entry] = InputButton1 | InputUp | InputLeft;
    ASSERT_NE(masks[Entry], TalInput::DemoRecording1[Entry]);
    HeadlessGame game;
    game.ReplayFrom(masks.data());
    EXPECT_NE(ReplayDemo(game, 1, TickLimit).Digest, RecordedDemos::Outcomes[0].Digest);
}

}
