/*
 * Tests the effect classes KVPMuz, KVEMuz, KVPChak, KVLight, KVBaku and KVStar by calling Update
 * and Draw directly, with no scene loop. Update returns false when the object asks to be deleted,
 * and the caller then deletes it. Drawing is measured through TalSprite's vertex counter at six
 * vertices per quad. Random placements are checked by reseeding crt::srand and replaying crt::rand
 * in the order the object draws.
 */
#include "engine/TalBehave.h"
#include "engine/TalSprite.h"
#include "game/effects/KVBaku.h"
#include "game/effects/KVEMuz.h"
#include "game/effects/KVLight.h"
#include "game/effects/KVPChak.h"
#include "game/effects/KVPMuz.h"
#include "game/effects/KVStar.h"
#include "platform/crt/Runtime.h"
#include "tests/support/EngineModules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Updates the object until it asks to be deleted; returns the number of that update.
template <typename Effect>
int UpdatesUntilRemoved(Effect* effect, std::vector<int>* cells = nullptr)
{
    // Updates are numbered from 1 and the one that returns false is returned; 1000 caps a runaway
    // effect, which yields -1. Cells are recorded only after updates that keep the object.
    for (int update = 1; update < 1000; ++update) {
        if (!effect->Update()) {
            delete effect;
            return update;
        }
        if (cells != nullptr) {
            cells->push_back(effect->Cell);
        }
    }
    delete effect;
    return -1;
}

int QuadsDrawnBy(TalBehave& object)
{
    // Both counters are reset so only this Draw is counted.
    TalSprite::VertexCount = 0;
    TalSprite::PrimitiveCount = 0;
    object.Draw();
    return TalSprite::VertexCount / 6;
}

class Effects : public ::testing::Test {
protected:
    EngineModules modules;
    const float origin[3] = {100.0f, 200.0f, 1.0f};
};

}

TEST_F(Effects, EachShowsItsCellsAndGoesAfterTheLast)
{
    struct Case {
        const char* name;
        TalBehave* effect;
        int layer, removedAt;
    };
    // Each case pairs the layer the effect is placed on with the update that first returns false.
    const Case cases[] = {
        {"KVPMuz", new KVPMuz(origin), 9, 8},
        {"KVEMuz", new KVEMuz(origin), 6, 12},
        {"KVPChak", new KVPChak(origin), 8, 12},
        {"KVLight", new KVLight(), 2, 80},
        {"KVBaku", new KVBaku(origin, 0), 6, 48},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.effect->Layer, c.layer) << c.name;
        int update = 1;
        while (c.effect->Update()) {
            ++update;
            ASSERT_LT(update, 1000) << c.name;
        }
        EXPECT_EQ(update, c.removedAt) << c.name;
        delete c.effect;
    }
}

TEST_F(Effects, LightPlaysItsFiveCellsSixteenUpdatesEach)
{
    std::vector<int> cells;
    // 79 recorded cells: 87 for updates 1 to 15, then one higher every 16 updates, so update 16
    // shows 88 and update 79 shows 91.
    EXPECT_EQ(UpdatesUntilRemoved(new KVLight(), &cells), 80);
    ASSERT_EQ(cells.size(), 79u);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i], 87 + static_cast<int>((i + 1) / 16)) << "after update " << i + 1;
    }
}

TEST_F(Effects, LightTakesYFirstThenX)
{
    // y is drawn first and x second: y = r1/32768·328 + 32 and x = r2/32768·518 + 32.
    crt::srand(5);
    const int r1 = crt::rand();
    const int r2 = crt::rand();
    crt::srand(5);
    KVLight light;
    EXPECT_EQ(light.Y, static_cast<float>(r1) / 32768.0f * 328.0f + 32.0f);
    EXPECT_EQ(light.X, static_cast<float>(r2) / 32768.0f * 518.0f + 32.0f);
    EXPECT_EQ(light.Cell, 87);
}

TEST_F(Effects, DelayedExplosionPieceStaysHiddenAndFalls)
{
    // Delay 3 starts the cell at 19 - 3 = 16; the piece stays undrawn for 17 updates, and the 18th
    // reaches cell 19 at y 218 and draws it. It is removed 48 updates later.
    KVBaku* piece = new KVBaku(origin, 3);
    EXPECT_EQ(piece->Cell, 16);
    EXPECT_EQ(QuadsDrawnBy(*piece), 0);
    for (int update = 1; update < 18; ++update) {
        ASSERT_TRUE(piece->Update());
        EXPECT_EQ(QuadsDrawnBy(*piece), 0) << "update " << update;
    }
    ASSERT_TRUE(piece->Update());
    EXPECT_EQ(piece->Cell, 19);
    EXPECT_EQ(piece->Y, 218.0f);
    EXPECT_EQ(QuadsDrawnBy(*piece), 1);
    EXPECT_EQ(UpdatesUntilRemoved(piece), 66 - 18);
}

TEST_F(Effects, PieceWithADelayBeyondNineteenWaitsForCellNineteen)
{
    // Delay 31 starts the cell at -12; the piece becomes visible on update 186, six updates per
    // delay step, then lasts 48 more.
    KVBaku* piece = new KVBaku(origin, 31);
    EXPECT_EQ(piece->Cell, -12);
    for (int update = 1; update < 6 * 31; ++update) {
        ASSERT_TRUE(piece->Update());
    }
    EXPECT_EQ(QuadsDrawnBy(*piece), 0);
    ASSERT_TRUE(piece->Update());
    EXPECT_EQ(QuadsDrawnBy(*piece), 1);
    EXPECT_EQ(UpdatesUntilRemoved(piece), 48);
}

// The expected values come from an independent model of the generator and the single-precision
// formulas, seeded with 920 as a stage is.
TEST_F(Effects, PlayerBurstAfterTheStageSeedDrawsAngleThenDistance)
{
    crt::srand(920);
    const float centre[3] = {320.0f, 400.0f, 1.0f};
    KVBaku::Burst(centre, Bursts::Player);
    // 32 pieces drawing two values each fix the next value after seed 920.
    EXPECT_EQ(crt::rand(), 21024) << "two numbers per piece and nothing else";

    std::vector<KVBaku*> pieces;
    for (TalBehave* p = TalBehave::Heads[6]; p != nullptr; p = p->Next) {
        pieces.push_back(static_cast<KVBaku*>(p));
    }
    ASSERT_EQ(pieces.size(), 32u);
    EXPECT_EQ(pieces[0]->X, 332.3793640136719f);
    EXPECT_EQ(pieces[0]->Y, 356.7542724609375f);
    EXPECT_EQ(pieces[1]->X, 349.1173400878906f);
    EXPECT_EQ(pieces[1]->Y, 434.0973205566406f);
    EXPECT_EQ(pieces[2]->X, 333.9327392578125f);
    EXPECT_EQ(pieces[2]->Y, 375.88201904296875f);
    EXPECT_EQ(pieces[31]->X, 314.72998046875f);
    EXPECT_EQ(pieces[31]->Y, 392.2519226074219f);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i]->Z, 1.0f);
        // Cells step down from 19 by one per pair of pieces, so pieces 0 and 1 start at 19 and
        // piece 31 at 4.
        EXPECT_EQ(pieces[i]->Cell, 19 - static_cast<int>(i >> 1)) << "piece " << i;
    }
    TalBehave::DeleteAll();
}

TEST_F(Effects, StarWrapsOnlyPastTheBottomAndDrawsTheNewXBeforeThePause)
{
    // A star at y 483 moves to 484 without wrapping; from 483.5 it passes 484 and wraps to -4,
    // with the new x drawn before the pause.
    KVStar star;
    star.Speed = 1.0f;
    star.Y = 483.0f;
    star.Timer = 5;
    const float x = star.X;
    star.Update();
    EXPECT_EQ(star.Y, 484.0f);
    EXPECT_EQ(star.X, x);

    star.Y = 483.5f;
    star.Frame = 5;
    star.Timer = 1;
    crt::srand(77);
    const int newX = crt::rand();
    const int pause = crt::rand();
    crt::srand(77);
    star.Update();
    EXPECT_EQ(star.Y, -4.0f);
    EXPECT_EQ(star.X, static_cast<float>(newX) / 32768.0f * 624.0f + 8.0f);
    EXPECT_EQ(star.Frame, 0);
    // The pause is 32 plus the second draw divided by 512.
    EXPECT_EQ(star.Timer, 32 + pause / 512);
}

TEST_F(Effects, StarTwinklesThroughFramesOneToFiveThenPauses)
{
    KVStar star;
    star.Speed = 1.0f;
    star.Y = 0.0f;
    std::vector<int> frames;
    for (int update = 0; update < 41; ++update) {
        star.Update();
        frames.push_back(star.Frame);
    }
    for (int update = 0; update < 40; ++update) {
        // Frames run 1 through 5 for eight updates each, then update 41 drops to frame 0 and
        // starts a pause of 32 to 95.
        EXPECT_EQ(frames[static_cast<std::size_t>(update)], update / 8 + 1) << "update " << update + 1;
    }
    EXPECT_EQ(frames[40], 0);
    EXPECT_GE(star.Timer, 32);
    EXPECT_LE(star.Timer, 95);
}
