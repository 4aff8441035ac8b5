// Each built-in recording, replayed as its stage's demo from the state the title gives it, reaches
// the outcome the recorder wrote beside it. The same test is also built with the game unoptimised.
#include "engine/RecordedDemos.h"
#include "engine/TalEngine.h"
#include "shell/HeadlessGame.h"

#include <gtest/gtest.h>

namespace {

// Past the recordings' length: a demo whose ship idles is over long before.
constexpr int TickLimit = 60000;

TEST(DemoReplay, EachRecordingReachesItsRecordedOutcome)
{
    HeadlessGame game;
    for (int stage = 1; stage <= 3; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const RecordedDemos::Outcome& expected = RecordedDemos::Outcomes[stage - 1];
        game.Start(true, stage);
        HeadlessState state{};
        do {
            game.Tick(0);
            state = game.State();
        } while (state.RequestedScene != TITLE && state.Tick < TickLimit);
        EXPECT_EQ(state.Tick, expected.TitleTick);
        EXPECT_EQ(state.Lives < 0 ? RecordedDemos::Ending::GameOver : RecordedDemos::Ending::StageClear,
                  expected.Reason);
        EXPECT_EQ(state.Score, expected.Score);
        EXPECT_EQ(state.Lives, expected.Lives);
        EXPECT_EQ(state.SceneId, DEMO);
    }
}

}
