/*
 * Tests the in-game scene EngineGame and the stage step EngineNexter against the shared engine
 * state. That state is the GameState statics, the single TalInput instance, the TalBehave layer
 * lists and the TalSprite vertex batch. Construction is checked for the star field it lays and for
 * the texture slot, music and demo recording each stage picks. Update is checked for how it
 * toggles replay and how a live press ends a demo. Draw is checked through BatchProbe objects
 * placed in the layers, which capture the batch when their layer draws. Each test sets up a game
 * with GameState::NewGame first.
 */
#include "engine/TalBehave.h"
#include "engine/TalEngine.h"
#include "engine/TalInput.h"
#include "engine/TalSprite.h"
#include "game/effects/KVStar.h"
#include "game/scenes/EngineGame.h"
#include "game/scenes/EngineNexter.h"
#include "game/state/GameState.h"
#include "platform/crt/Runtime.h"
#include "tests/support/EngineModules.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class GameScene : public ::testing::Test {
protected:
    EngineModules modules;
};

// Walks layer 2 from its head through Next and casts every object to KVStar, so it relies on layer
// 2 holding only stars when called.
std::vector<KVStar*> Stars()
{
    std::vector<KVStar*> stars;
    for (TalBehave* p = TalBehave::Heads[2]; p != nullptr; p = p->Next) {
        stars.push_back(static_cast<KVStar*>(p));
    }
    return stars;
}

}

// The expected values come from an independent model of the generator and the single-precision
// formulas.
TEST_F(GameScene, TheFortyEightStarsDrawTheirNumbersAfterTheStageSeed)
{
    // The generator is seeded after NewGame and before the scene is built, so all star draws start
    // from seed 1.
    GameState::NewGame(1, 1.0f, true);
    crt::srand(1);
    EngineGame game(true);
    // Comparing the next number with the independent model's value pins down exactly how many
    // draws construction used.
    EXPECT_EQ(crt::rand(), 3415) << "the seed's discarded number and 227 star draws, nothing else";

    const std::vector<KVStar*> stars = Stars();
    ASSERT_EQ(stars.size(), 48u);
    EXPECT_EQ(stars[0]->X, 434.2197265625f);
    EXPECT_EQ(stars[0]->Y, 443.76611328125f);
    EXPECT_EQ(stars[0]->Speed, 2.83746337890625f);
    EXPECT_EQ(stars[0]->BaseCell, 104);
    EXPECT_EQ(stars[1]->X, 406.68359375f);
    EXPECT_EQ(stars[1]->Y, 189.283935546875f);
    EXPECT_EQ(stars[1]->BaseCell, 92);
    EXPECT_EQ(stars[47]->X, 574.794921875f);
    EXPECT_EQ(stars[47]->Y, 142.915771484375f);
    EXPECT_EQ(stars[47]->Speed, 1.005950927734375f);
    EXPECT_EQ(stars[47]->BaseCell, 98);
    int counts[3] = {};
    for (const KVStar* star : stars) {
        EXPECT_EQ(star->Z, 1.0f);
        EXPECT_EQ(star->Frame, 0);
        EXPECT_EQ(star->Timer, 0);
        // Base cells 92, 98 and 104 map to buckets 0, 1 and 2, e.g. (104-92)/6 = 2; the three
        // counts add up to 48.
        counts[(star->BaseCell - 92) / 6] += 1;
    }
    EXPECT_EQ(counts[0], 13);
    EXPECT_EQ(counts[1], 13);
    EXPECT_EQ(counts[2], 22);
}

TEST_F(GameScene, EachStageSetsItsSheetMusicAndRecording)
{
    struct Case {
        int stage, textureSlot, music;
        const std::uint32_t* recording;
    };
    // Stages repeat in threes: 4 and 7 match stage 1, and 12 matches stage 3.
    const Case cases[] = {
        {1, 2, 0, TalInput::DemoRecording1}, {2, 3, 1, TalInput::DemoRecording2},
        {3, 4, 2, TalInput::DemoRecording3}, {4, 2, 0, TalInput::DemoRecording1},
        {5, 3, 1, TalInput::DemoRecording2}, {6, 4, 2, TalInput::DemoRecording3},
        {7, 2, 0, TalInput::DemoRecording1}, {12, 4, 2, TalInput::DemoRecording3},
    };
    for (const Case& c : cases) {
        GameState::NewGame(c.stage, 1.0f, false);
        // Chain and ReplayIndex are set to non-zero values so the checks below prove the
        // constructor resets them.
        GameState::Chain = 12;
        TalInput::Instance->ReplayIndex = 500;
        EngineGame game(false);
        EXPECT_EQ(game.TextureSlot, c.textureSlot) << "stage " << c.stage;
        EXPECT_EQ(GameState::StageMusic, c.music) << "stage " << c.stage;
        EXPECT_EQ(TalInput::Instance->ReplayTable, c.recording) << "stage " << c.stage;
        EXPECT_EQ(TalInput::Instance->ReplayIndex, 0) << "stage " << c.stage;
        EXPECT_EQ(GameState::Chain, 0) << "stage " << c.stage;
        EXPECT_FALSE(GameState::Demo);
    }
}

TEST_F(GameScene, TheReplayIsOnOnlyWhileTheObjectsOfADemoUpdate)
{
    for (const bool demo : {false, true}) {
        GameState::NewGame(1, 1.0f, demo);
        EngineGame game(demo);
        // The probe records whether TalInput's Replay flag was set at the moment its own Update
        // ran among the scene's objects.
        BatchProbe* const probe = new BatchProbe(0);
        game.Update();
        EXPECT_EQ(probe->ReplayAtUpdate, demo);
        // Whatever the mode, replay must be off again once Update returns.
        EXPECT_FALSE(TalInput::Instance->Replay);
    }
}

TEST_F(GameScene, OnlyAFreshLivePressOfButtonOneEndsADemo)
{
    struct Case {
        const char* name;
        bool demo;
        std::uint32_t current, previous, replayCurrent, replayPrevious;
        bool endsDemo;
    };
    // Only bit 0x001 in Current and not in Previous ends a demo; a press that exists only in the
    // Replay masks does not count.
    const Case cases[] = {
        {"fresh live press", true, 0x001, 0x000, 0, 0, true},
        {"held from before", true, 0x001, 0x001, 0, 0, false},
        {"another button", true, 0x002, 0x000, 0, 0, false},
        {"press in the recording", true, 0x000, 0x000, 0x001, 0x000, false},
        {"played game", false, 0x001, 0x000, 0, 0, false},
    };
    for (const Case& c : cases) {
        GameState::NewGame(1, 1.0f, c.demo);
        EngineGame game(c.demo);
        // Sets a scene other than TITLE so that a TITLE request made by Update can be detected.
        TalEngine::RequestedScene = c.demo ? DEMO : GAME;
        TalInput* const input = TalInput::Instance;
        input->Current = c.current;
        input->Previous = c.previous;
        input->ReplayCurrent = c.replayCurrent;
        input->ReplayPrevious = c.replayPrevious;
        game.Update();
        EXPECT_EQ(TalEngine::RequestedScene == TITLE, c.endsDemo) << c.name;
    }
    // Clears the live masks so the held button does not carry over to later tests.
    TalInput::Instance->Current = 0;
    TalInput::Instance->Previous = 0;
}

// Probes in every drawn layer see what the batch holds when their layer draws: the stars, the
// fortress image and the ground share a flush; the air, explosions, shots, player and bullets the
// next; the bonus points the third; the text and the stage banner the last.
TEST_F(GameScene, DrawFlushesFourLayerGroups)
{
    GameState::NewGame(1, 1.0f, false);
    EngineGame game(false);
    // One probe per layer. Each probe records the vertices in the batch when its layer draws, or
    // -1 if the layer never draws.
    const int layers[] = {2, 12, 3, 5, 6, 8, 9, 11, 10, 0, 1, 4, 7};
    BatchProbe* probes[13] = {};
    for (const int layer : layers) {
        probes[layer] = new BatchProbe(layer);
    }
    game.Draw();

    // 48 stars at 6 vertices each make 288. Layers 12 and 3 see the same count, so nothing is
    // flushed between layers 2, 12 and 3.
    EXPECT_EQ(probes[2]->VerticesAtDraw, 48 * 6) << "after the 48 stars";
    EXPECT_EQ(probes[12]->VerticesAtDraw, 48 * 6);
    EXPECT_EQ(probes[3]->VerticesAtDraw, 48 * 6);
    for (const int layer : {5, 6, 8, 10}) {
        EXPECT_EQ(probes[layer]->VerticesAtDraw, 0) << "layer " << layer << " starts a new flush";
    }
    // The ship, made before the probes, is the first object of layer 9.
    EXPECT_EQ(probes[9]->VerticesAtDraw, 6);
    // Layer 11 draws in the same flush as layer 9, after the ship's 6 vertices.
    EXPECT_EQ(probes[11]->VerticesAtDraw, 6);
    for (const int layer : {1, 4, 7}) {
        EXPECT_EQ(probes[layer]->VerticesAtDraw, -1) << "layer " << layer << " is not drawn";
    }
    EXPECT_GT(probes[0]->VerticesAtDraw, 0) << "the stage banner draws after the text";
    // Draw ends with a flush, leaving the batch empty.
    EXPECT_EQ(TalSprite::VertexCount, 0);
    EXPECT_EQ(TalSprite::PrimitiveCount, 0);
}

TEST_F(GameScene, TheScoreDisplay)
{
    GameState::NewGame(1, 1.0f, false);
    GameState::HiScore = 1234567;
    // After NewGame the score is 42, so the display shows the padded score, the hi score and three
    // life marks.
    GameState::Award(42);
    GameState::Lives = 3;
    EngineGame game(false);
    BatchProbe* const banner = new BatchProbe(0);
    game.Draw();
    const std::vector<Quad>& quads = banner->QuadsAtDraw;

    // TextOnRow joins characters with no gaps. "SCORE 0000042" is 13 characters, which is why
    // quads[13] is the H of HI.
    EXPECT_EQ(TextOnRow(quads, 8.0f), "SCORE 0000042HI 1234567");
    ASSERT_GE(quads.size(), 23u);
    EXPECT_EQ(quads[0].X, 24.0f) << "SCORE at column 1";
    EXPECT_EQ(quads[13].X, 264.0f) << "HI at column 16";
    EXPECT_EQ(TextOnRow(quads, 472.0f), "ooo");
    // Small glyph centres sit at index*8+4: column 76 gives x 612, row 57 gives y 460, and row 58
    // gives y 468.
    EXPECT_EQ(TextOnRow(quads, 460.0f), "000") << "draws per second, small, at column 76 row 57";
    EXPECT_EQ(TextOnRow(quads, 468.0f), "000") << "ticks per second at row 58";
    for (const Quad& quad : quads) {
        EXPECT_EQ(quad.Colour, 0xFFFFFFFFu);
        // Only the two small rows, at y 460 and 468, fall between 450 and 470; every other glyph
        // is 16 wide.
        EXPECT_EQ(quad.Width, quad.Y > 450.0f && quad.Y < 470.0f ? 8.0f : 16.0f) << "at y " << quad.Y;
    }
    EXPECT_EQ(TextOnRow(quads, 216.0f), "") << "no GAME OVER with lives left";
}

TEST_F(GameScene, GameOverAndNoMarksOnceTheReserveIsGone)
{
    // A life count of 0 shows no marks and no GAME OVER; only a negative count shows GAME OVER.
    for (const int lives : {0, -1}) {
        GameState::NewGame(1, 1.0f, false);
        GameState::Lives = lives;
        EngineGame game(false);
        BatchProbe* const banner = new BatchProbe(0);
        game.Draw();
        const std::vector<Quad>& quads = banner->QuadsAtDraw;
        EXPECT_EQ(TextOnRow(quads, 472.0f), "") << "lives " << lives;
        if (lives < 0) {
            EXPECT_EQ(TextOnRow(quads, 216.0f), "GAME");
            EXPECT_EQ(TextOnRow(quads, 232.0f), "OVER");
            std::vector<float> xs;
            for (const Quad& quad : quads) {
                if (quad.Y == 216.0f) {
                    xs.push_back(quad.X);
                }
            }
            // GAME starts at column 18 (18*16+8 = 296) on row 13, with OVER below it on row 14 at
            // y 232.
            EXPECT_EQ(xs, (std::vector<float>{296.0f, 312.0f, 328.0f, 344.0f}));
        } else {
            EXPECT_EQ(TextOnRow(quads, 216.0f), "");
        }
    }
}

// Runs one whole cycle of Update, Collide, PostUpdate and Draw: stage 6 becomes 7, GAME is
// requested, and nothing is batched.
TEST_F(GameScene, NextStageAddsOneAndStartsTheGame)
{
    GameState::NewGame(6, 1.0f, false);
    TalEngine::RequestedScene = NEXT;
    EngineNexter next;
    next.Update();
    next.Collide();
    next.PostUpdate();
    next.Draw();
    EXPECT_EQ(GameState::Stage, 7);
    EXPECT_EQ(TalEngine::RequestedScene, GAME);
    EXPECT_EQ(TalSprite::VertexCount, 0) << "draws nothing";
}
