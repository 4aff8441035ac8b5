/*
 * Tests the title scene EngineTitle through its phases. The logo scrolls to y 276 and the screen
 * waits for a press, then a press starts a countdown to GAME; with no press, the wait ends in a
 * DEMO request. The tests also cover the rotation of demo stages, stopping the previous music, and
 * the text drawn each tick. The fixture's Tick copies Current into Previous before it sets the new
 * live mask, so a button given on two ticks in a row reads as held, not fresh. Lights counts only
 * the KVLight sparkles in layer 2. Several tests reset the fixture's tick counter when they build
 * a new title.
 */
#include "engine/TalBehave.h"
#include "engine/TalEngine.h"
#include "engine/TalInput.h"
#include "engine/TalSprite.h"
#include "game/effects/KVLight.h"
#include "game/scenes/EngineTitle.h"
#include "game/state/GameState.h"
#include "tests/game/support/ScriptScene.h"
#include "tests/support/EngineModules.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace {

class TitleScene : public ::testing::Test {
protected:
    // Each test starts with TITLE requested, so any other value means the title asked for a new
    // scene.
    void SetUp() override { TalEngine::RequestedScene = TITLE; }

    // One tick with the given live mask; returns the tick's number.
    int Tick(EngineTitle& title, std::uint32_t held = 0)
    {
        TalInput* const input = TalInput::Instance;
        // The order matters: Previous must take last tick's mask before Current changes, or no
        // press would ever look fresh.
        input->Previous = input->Current;
        input->Current = held;
        ++ticks;
        title.Update();
        return ticks;
    }

    // Ticks until a scene is requested; returns the tick of the request.
    int RunUntilRequest(EngineTitle& title, int limit = 2000)
    {
        // The limit counts the fixture's total ticks, not ticks since this call; 0 means no scene
        // was requested within it.
        while (ticks < limit) {
            const int tick = Tick(title);
            if (TalEngine::RequestedScene != TITLE) {
                return tick;
            }
        }
        return 0;
    }

    EngineModules modules;
    int ticks = 0;
};

int Lights()
{
    int count = 0;
    for (TalBehave* p = TalBehave::Heads[2]; p != nullptr; p = p->Next) {
        // dynamic_cast skips any other objects in layer 2, so only sparkles are counted.
        count += dynamic_cast<KVLight*>(p) != nullptr ? 1 : 0;
    }
    return count;
}

}

TEST_F(TitleScene, LogoStopsOnTick230AndTheDemoComes721TicksLater)
{
    EngineTitle title;
    int stoppedOn = 0;
    while (stoppedOn == 0) {
        const int tick = Tick(title);
        if (title.Phase >= 2) {
            stoppedOn = tick;
        }
        // Fails the test instead of looping forever if Phase never reaches 2.
        ASSERT_LT(tick, 300);
    }
    EXPECT_EQ(stoppedOn, 230);
    EXPECT_EQ(title.LogoY, 276.0f);
    // The fifteen ticks after the stop (ticks 231 to 245) make no sparkle; tick 246 makes the
    // first.
    for (int i = 0; i < 15; ++i) {
        Tick(title);
    }
    EXPECT_EQ(Lights(), 0);
    Tick(title);
    EXPECT_EQ(Lights(), 1) << "the first sparkle 16 ticks after the logo stops";

    // Captured before the demo, because DemoStage moves on once a demo is chosen, as the rotation
    // test shows.
    const int stage = EngineTitle::DemoStage;
    // The demo comes 721 ticks after the logo stops: tick 951.
    EXPECT_EQ(RunUntilRequest(title), 230 + 721);
    EXPECT_EQ(TalEngine::RequestedScene, DEMO);
    EXPECT_EQ(GameState::Stage, stage);
    EXPECT_TRUE(GameState::NoHiScore);
    EXPECT_EQ(GameState::Rank, 1.0f);
}

// The tune left playing by a game or a demo stops in the title's first tick, and only then.
TEST_F(TitleScene, TheMusicStopsInTheFirstTick)
{
    script_scene::SoundLog sounds;
    // Gives each logged sound the fixture's tick number, so the Stop is logged at tick 1.
    sounds.Clock = &ticks;
    std::array<script_scene::FakeSegment, TalWave::SlotCount> segments;
    for (std::size_t slot = 0; slot < segments.size(); ++slot)
        TalWave::Segments[slot] = &segments[slot];
    TalWave::Performance = &sounds;
    // Makes slot 7's segment look like the tune left playing.
    TalWave::CurrentMusic = TalWave::Segments[7];

    EngineTitle title;
    EXPECT_TRUE(sounds.Sounds.empty());
    Tick(title);
    const std::vector<script_scene::Sound> stopped = {{script_scene::SoundKind::Stop, 7, 1}};
    EXPECT_EQ(sounds.Sounds, stopped);
    for (int i = 0; i < 300; ++i)
        Tick(title);
    EXPECT_EQ(sounds.Sounds, stopped);

    // Restores the TalWave statics so later tests start with no sound output and no segments.
    TalWave::Performance = nullptr;
    TalWave::CurrentMusic = nullptr;
    TalWave::Segments.fill(nullptr);
}

TEST_F(TitleScene, APressDuringTheScrollPutsTheLogoInPlaceButStartsNothing)
{
    // Either button skips the scroll.
    for (const std::uint32_t button : {0x001u, 0x002u}) {
        EngineTitle title;
        ticks = 0;
        for (int i = 0; i < 10; ++i) {
            Tick(title);
        }
        // A press on tick 11 puts the logo in place and enters Phase 2 on that same tick.
        Tick(title, button);
        EXPECT_EQ(title.LogoY, 276.0f);
        EXPECT_EQ(title.Phase, 2);
        // The same mask twice reads as held, so Phase moves to 3 without a start.
        Tick(title, button);
        EXPECT_EQ(title.Phase, 3) << "held, not fresh: no start";
        // Releases the button so the next round's presses start from no button held.
        Tick(title);
    }
}

TEST_F(TitleScene, StartPressBeginsTheGame121TicksLater)
{
    // Set beforehand to show that starting a game keeps the hi score.
    GameState::HiScore = 500;
    EngineTitle title;
    for (int i = 0; i < 300; ++i) {
        Tick(title);
    }
    Tick(title, 0x002);
    Tick(title);
    EXPECT_EQ(title.Phase, 3) << "button 2 starts nothing";
    // A fresh button-1 press enters Phase 4 with Count reset to 0; the GAME request comes 121
    // ticks later.
    const int pressedOn = Tick(title, 0x001);
    EXPECT_EQ(title.Phase, 4);
    EXPECT_EQ(title.Count, 0);
    Tick(title);
    Tick(title, 0x001);
    EXPECT_EQ(RunUntilRequest(title), pressedOn + 121) << "later presses change nothing";
    EXPECT_EQ(TalEngine::RequestedScene, GAME);
    EXPECT_EQ(GameState::Stage, 1);
    EXPECT_FALSE(GameState::NoHiScore);
    // The game starts with 2 lives in reserve, stage 1, and hi-score recording on.
    EXPECT_EQ(GameState::Lives, 2);
    EXPECT_EQ(GameState::HiScore, 500);
}

TEST_F(TitleScene, APressOnTheTickTheWaitRunsOutStartsTheGame)
{
    EngineTitle title;
    // Stops on the last tick before the demo request, with Count at 720 in Phase 3.
    while (title.Phase < 3 || title.Count < 720) {
        Tick(title);
    }
    const int stage = EngineTitle::DemoStage;
    // A press on the tick the wait runs out wins over the demo: Phase 4, no DEMO request, and
    // DemoStage left as it was.
    Tick(title, 0x001);
    EXPECT_EQ(TalEngine::RequestedScene, TITLE);
    EXPECT_EQ(title.Phase, 4);
    EXPECT_EQ(EngineTitle::DemoStage, stage);
}

TEST_F(TitleScene, DemosCycleThroughStagesOneTwoThreeAcrossAPlayedGame)
{
    // DemoStage is static and outlives each EngineTitle, so the cycle is reset to 1 here.
    EngineTitle::DemoStage = 1;
    std::vector<int> demoStages;
    for (int round = 0; round < 5; ++round) {
        EngineTitle title;
        ticks = 0;
        TalEngine::RequestedScene = TITLE;
        // Round 2 plays a game instead; the demo stages 1, 2, 3, 1 show that a played game does
        // not move the cycle on.
        if (round == 2) {
            for (int i = 0; i < 300; ++i) {
                Tick(title);
            }
            Tick(title, 0x001);
            RunUntilRequest(title);
            EXPECT_EQ(TalEngine::RequestedScene, GAME);
            continue;
        }
        RunUntilRequest(title);
        EXPECT_EQ(TalEngine::RequestedScene, DEMO);
        demoStages.push_back(GameState::Stage);
    }
    EXPECT_EQ(demoStages, (std::vector<int>{1, 2, 3, 1}));
}

TEST_F(TitleScene, DrawShowsTheTextsOnceTheLogoIsInPlace)
{
    EngineTitle title;
    std::map<std::string, std::uint32_t> seen;
    // The press on tick 400 brings Phase 4, so the blinking text is covered too.
    for (int tick = 1; tick <= 520; ++tick) {
        Tick(title, tick == 400 ? 0x001 : 0);
        const int sparkles = Lights();
        BatchProbe* const probe = new BatchProbe(2);
        const std::vector<Quad> quads = QuadsOfLastFlush([&title] { title.Draw(); });
        // The layer-2 probe sees only the sparkles' vertices, 6 each, which proves the logo was
        // flushed before them.
        EXPECT_EQ(probe->VerticesAtDraw, 6 * sparkles) << "the logo is flushed before the sparkles";
        delete probe;

        // Small "000" on row 57 (y 460) is drawn on every tick, from the first.
        EXPECT_EQ(TextOnRow(quads, 460.0f), "000") << "tick " << tick;
        const std::string credit = TextOnRow(quads, 456.0f);
        const std::string push = TextOnRow(quads, 424.0f);
        if (tick < 230) {
            EXPECT_EQ(credit, "") << "tick " << tick;
            EXPECT_EQ(push, "") << "tick " << tick;
            continue;
        }
        EXPECT_EQ(credit, "2026 ORVIK DEVELOPERS") << "tick " << tick;
        std::uint32_t colour = 0;
        for (const Quad& quad : quads) {
            if (quad.Y == 424.0f) {
                colour = quad.Colour;
                if (push.size() == 1) {
                    EXPECT_EQ(quad.X, 264.0f) << "column 16";
                }
            }
        }
        if (title.Phase == 2 || title.Phase == 3) {
            EXPECT_EQ(push, "PUSH START");
            // In Phases 2 and 3, PUSH START changes colour every 32 counts: white for Count 0–31,
            // the other colour for 32–63, and so on.
            EXPECT_EQ(colour, (title.Count / 32) % 2 == 1 ? 0xFF00FFFFu : 0xFFFFFFFFu) << "tick " << tick;
        } else if ((title.Count / 8) % 2 == 1) {
            EXPECT_EQ(push, "PUSH START") << "tick " << tick;
            EXPECT_EQ(colour, 0xFFFF0000u);
        } else {
            EXPECT_EQ(push, "") << "tick " << tick;
        }
        seen[push] = colour;
    }
    // Only two texts are ever seen on that row: PUSH START and nothing.
    EXPECT_EQ(seen.size(), 2u) << "shown and hidden";
}
