// Each built-in recording, replayed as its stage's demo from the state the title gives it, goes
// through the very ticks the recorder saw and reaches the outcome it wrote beside it. The same test
// is also built with the game unoptimised.
#include "engine/RecordedDemos.h"
#include "engine/TalEngine.h"
#include "engine/TalInput.h"
#include "game/enemies/KVBogon.h"
#include "game/items/KVBonus.h"
#include "game/stages/KVGndBlock.h"
#include "platform/crt/Runtime.h"
#include "shell/DemoReplay.h"
#include "shell/HeadlessGame.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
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
        EXPECT_EQ(replay.UnknownObjects, 0) << "objects of a class that shell/KnownObjects does not read";
        EXPECT_EQ(last.SceneId, DEMO);
    }
}

// Calls change on every object of the class in the layer; false when there was none.
template <typename Class>
bool ChangeEach(std::int32_t layer, const std::function<void(Class&)>& change)
{
    bool changed = false;
    for (TalBehave* object = TalBehave::Heads[layer]; object != nullptr; object = object->Next) {
        if (auto* const found = dynamic_cast<Class*>(object)) {
            change(*found);
            changed = true;
        }
    }
    return changed;
}

// What the digest read before it read every object and the generator: the ship, the score, the
// lives and the counts of objects.
struct ShipScoreAndCounts {
    float PlayerX;
    float PlayerY;
    std::int32_t Score;
    std::int32_t Lives;
    std::array<std::int32_t, TalBehave::LayerCount> LayerObjects;

    bool operator==(const ShipScoreAndCounts&) const = default;
};

ShipScoreAndCounts ShipScoreAndCountsOf(const HeadlessState& state)
{
    return {state.PlayerX, state.PlayerY, state.Score, state.Lives, state.LayerObjects};
}

// A change to a replay that moves no ship, score or count in any tick, as a slightly other descent
// of an enemy or float arithmetic contracted otherwise does.
struct Nudge {
    const char* What;
    // Called after every tick; true when it changed the game.
    std::function<bool(const HeadlessState&)> Apply;
};

TEST(DemoReplay, AChangeThatMovesNoShipScoreOrCountStillLeavesTheRecordedTicks)
{
    const RecordedDemos::Outcome& recorded = RecordedDemos::Outcomes[0];
    const Nudge nudges[] = {
        {"the enemies of one class descending 1.5001 a tick instead of 1.5",
         [](const HeadlessState&) {
             return ChangeEach<KVBogon>(5, [](KVBogon& bogon) { bogon.Position[1] += 0.0001f; });
         }},
        {"the bonus items' velocities in their last bit",
         [](const HeadlessState&) {
             return ChangeEach<KVBonus>(KVBonus::OwnLayer, [](KVBonus& item) {
                 item.Velocity[1] = std::nextafter(item.Velocity[1], 0.0f);
             });
         }},
        {"one more number drawn before the last tick",
         [&](const HeadlessState& state) {
             if (state.Tick != recorded.TitleTick - 1)
                 return false;
             crt::rand();
             return true;
         }},
    };
    HeadlessGame game;
    std::vector<ShipScoreAndCounts> recordedTicks;
    ReplayDemo(game, 1, TickLimit,
               [&](const HeadlessState& state) { recordedTicks.push_back(ShipScoreAndCountsOf(state)); });
    for (const Nudge& nudge : nudges) {
        SCOPED_TRACE(nudge.What);
        bool changed = false;
        std::vector<ShipScoreAndCounts> ticks;
        const DemoReplay replay = ReplayDemo(game, 1, TickLimit, [&](const HeadlessState& state) {
            ticks.push_back(ShipScoreAndCountsOf(state));
            changed = nudge.Apply(state) || changed;
        });
        ASSERT_TRUE(changed);
        ASSERT_TRUE(ticks == recordedTicks) << "the change moves the ship, the score or a count: it shows nothing";
        EXPECT_NE(replay.Digest, recorded.Digest);
    }
}

// Of a class of its own, though it scrolls as a ground tile does.
class StrangeTile : public KVGndBlock {
public:
    StrangeTile() : KVGndBlock(Place, 0) {}

private:
    static constexpr float Place[3] = {320.0f, 0.0f, 1.0f};
};

TEST(DemoReplay, AnObjectOfAClassTheDigestDoesNotReadIsCounted)
{
    HeadlessGame game;
    const DemoReplay replay = ReplayDemo(game, 1, TickLimit, [](const HeadlessState& state) {
        if (state.Tick == 1000)
            new StrangeTile();
    });
    EXPECT_GT(replay.UnknownObjects, 0);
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
