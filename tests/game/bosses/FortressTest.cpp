/*
 * Tests the fortress boss: a KVLBossCore whose constructor builds block and turret parts from
 * FortressLayout and which then flies a path of legs before wandering between random points. Parts
 * sit on FortressLayer after the core and are positioned from a shared KVLBossGrip, whose
 * Position, Armed flag and RefCount the tests read. KVLBossShadow draws a far image from the same
 * layout. The Fortress fixture keeps the built core and finds turrets by kind inside the screen,
 * since hit tests ignore anything above the top edge.
 */
#include "game/bosses/FortressLayout.h"
#include "game/bosses/KVLBossBlock.h"
#include "game/bosses/KVLBossCore.h"
#include "game/bosses/KVLBossEnemy.h"
#include "game/bosses/KVLBossGrip.h"
#include "game/bosses/KVLBossShadow.h"
#include "game/enemies/KVBGen.h"
#include "game/enemies/KVEShotA.h"
#include "game/enemies/KVEShotB.h"
#include "tests/game/support/BossScene.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using boss_scene::BossFixture;
using boss_scene::CountLayer;
using boss_scene::ObjectsOf;

// Entry start: 720 px above the screen, so the core begins well out of sight.
constexpr float Entry[3] = {320.0f, -720.0f, 1.0f};
// The fortress centred on the screen: the core and many turrets are in reach at once.
constexpr float OnScreen[3] = {320.0f, 240.0f, 1.0f};

class Fortress : public BossFixture {
protected:
    // Builds the core, which adds itself and every part to FortressLayer; the pointer is kept in
    // core.
    KVLBossCore* Build(const float at[3])
    {
        core = new KVLBossCore(grip, at);
        return core;
    }

    // A turret of `kind` inside the screen, below the top edge.
    KVLBossEnemy* TurretOnScreen(std::int32_t kind)
    {
        // Returns the first turret of kind whose centre lies within x 40..600 and y 40..280, or
        // null if none does.
        for (KVLBossEnemy* turret : ObjectsOf<KVLBossEnemy>(FortressLayer))
            if (turret->Kind == kind && turret->Position[1] >= 40.0f && turret->Position[1] < 280.0f &&
                turret->Position[0] > 40.0f && turret->Position[0] < 600.0f)
                return turret;
        return nullptr;
    }

    // The core counts as alive while it is still on FortressLayer.
    bool CoreAlive() { return !ObjectsOf<KVLBossCore>(FortressLayer).empty(); }

    KVLBossCore* core = nullptr;
};

}

// Walks FortressLayer from its head: the core comes first, then one part per layout code 1 to 11
// in layout order, 224 blocks and 72 turrets.
TEST_F(Fortress, CoreBuildsEveryPartOfTheLayoutAtItsCellInLayoutOrder)
{
    Build(Entry);
    std::vector<TalBehave*> parts;
    for (TalBehave* p = TalBehave::Heads[FortressLayer]; p != nullptr; p = p->Next)
        parts.push_back(p);
    ASSERT_EQ(parts.size(), 1u + 224u + 72u);
    EXPECT_EQ(parts[0], core);

    std::map<std::int32_t, int> counts;
    std::size_t next = 1;
    // The layout ends at its first negative entry, and codes outside 1..11 make no part.
    for (int i = 0; FortressLayout[i] >= 0; ++i) {
        const std::int32_t code = FortressLayout[i];
        if (code < 1 || code > 11)
            continue;
        // Cells are 64 px apart, offset from the core by -640 + 64·column and -640 + 64·row; e.g.
        // index FortressColumns + 2 gives dx -512, dy -576.
        const float dx = -640.0f + 64.0f * static_cast<float>(i % FortressColumns);
        const float dy = -640.0f + 64.0f * static_cast<float>(i / FortressColumns);
        ASSERT_LT(next, parts.size());
        TalBehave* part = parts[next++];
        // Codes 1 to 9 are blocks whose Cell is 68 + code; 10 and 11 are turrets, counted by Kind.
        if (code <= 9) {
            auto* block = dynamic_cast<KVLBossBlock*>(part);
            ASSERT_NE(block, nullptr) << i;
            EXPECT_EQ(block->Cell, 68 + code);
            EXPECT_EQ(block->Offset[0], dx);
            EXPECT_EQ(block->Offset[1], dy);
            EXPECT_EQ(block->Position[1], Entry[1] + dy);
            ++counts[block->Cell];
        } else {
            auto* turret = dynamic_cast<KVLBossEnemy*>(part);
            ASSERT_NE(turret, nullptr) << i;
            EXPECT_EQ(turret->Offset[0], dx);
            EXPECT_EQ(turret->Offset[1], dy);
            EXPECT_FALSE(turret->Gun->Enabled);
            ++counts[turret->Kind];
        }
    }
    // Block cells and turret kinds: 50+38+49+49+10+10+9+9 = 224 blocks and 48+24 = 72 turrets.
    const std::map<std::int32_t, int> expected{{69, 50}, {70, 38}, {72, 49}, {73, 49}, {74, 10},
                                               {75, 10}, {76, 9},  {77, 9},  {78, 48}, {79, 24}};
    EXPECT_EQ(counts, expected);
    // The grip is counted once for the core and once for each part, while the scheduler sees only
    // the core as live.
    EXPECT_EQ(core->FortressGrip->RefCount, 1 + 224 + 72);
    EXPECT_TRUE(core->FortressGrip->Armed);
    EXPECT_EQ(grip->LiveCount, 1);
    EXPECT_EQ(core->HP, 192);
}

TEST_F(Fortress, TurretsHaveTheirKindsNumbersAndGuns)
{
    Build(Entry);
    struct Case {
        std::int32_t kind, hp, score, gunKind;
        const GunPattern* pattern;
    };
    // Kind 78 turrets have 12 hit points, score 4000 and gun kind 0; kind 79 have 20, 6000 and gun
    // kind 2. All turret guns are restricted, the core's is not.
    for (const Case c : {Case{78, 12, 4000, 0, KVLBossEnemy78Pattern}, Case{79, 20, 6000, 2, KVLBossEnemy79Pattern}}) {
        for (KVLBossEnemy* turret : ObjectsOf<KVLBossEnemy>(FortressLayer)) {
            if (turret->Kind != c.kind)
                continue;
            EXPECT_EQ(turret->HP, c.hp);
            EXPECT_EQ(turret->Score, c.score);
            EXPECT_EQ(turret->Gun->Kind, c.gunKind);
            EXPECT_EQ(turret->Gun->Pattern, c.pattern);
            EXPECT_TRUE(turret->Gun->Restricted);
        }
    }
    EXPECT_EQ(core->Gun->Kind, 4);
    EXPECT_EQ(core->Gun->Pattern, KVLBossCorePattern);
    EXPECT_FALSE(core->Gun->Restricted);
}

TEST_F(Fortress, CoreFliesItsPathThenWandersBetweenRandomPoints)
{
    // On the first tick the core starts its first leg at 8 px per tick along the path, but the
    // body moves only a thirty-second of that: after the second tick the path point is at -712 and
    // the body at -719.75.
    Build(Entry);
    Tick();
    EXPECT_EQ(core->State, KVLBossCore::FlyLeg);
    EXPECT_EQ(core->Velocity[1], 8.0f);
    EXPECT_EQ(core->Position[1], -720.0f);
    Tick();
    EXPECT_EQ(core->PathPosition[1], -712.0f);
    EXPECT_EQ(core->Position[1], -720.0f + 8.0f * 0.03125f);
    // The grip copies the core's position, and the parts are placed from it.
    EXPECT_EQ(core->FortressGrip->Position[1], core->Position[1]);
    // On tick 122 leg 1 starts from path point (320, 248).
    Ticks(120);
    EXPECT_EQ(core->Leg, 1);
    EXPECT_EQ(core->State, KVLBossCore::StartLeg);
    EXPECT_EQ(core->PathPosition[0], 320.0f);
    EXPECT_EQ(core->PathPosition[1], 248.0f);

    // At tick 7826 the last leg, 13, is about to start; seeding with 31 here pins the random
    // points that follow.
    Ticks(7826 - 122);
    EXPECT_EQ(core->Leg, 13);
    EXPECT_EQ(core->State, KVLBossCore::StartLeg);
    crt::srand(31);
    // Tick 7827 ends the path with the gun still off; the next tick turns the gun on and starts a
    // 360-tick flight to a random point.
    Tick();
    EXPECT_EQ(core->State, KVLBossCore::PathDone);
    EXPECT_FALSE(core->Gun->Enabled);
    const float from[3] = {core->PathPosition[0], core->PathPosition[1], core->PathPosition[2]};
    Tick();
    EXPECT_TRUE(core->Gun->Enabled);
    EXPECT_EQ(core->State, KVLBossCore::FlyToPoint);
    EXPECT_EQ(core->Ticks, 360);
    const int afterDraws = crt::rand();
    crt::srand(31);
    // y is drawn first, then x: rand/16384 - 1 scaled by 128 around y 148 and by 160 around x 320.
    // Velocity spreads the gap over 360 ticks.
    const float y = (static_cast<float>(crt::rand()) / 16384.0f - 1.0f) * 128.0f + 148.0f;
    const float x = (static_cast<float>(crt::rand()) / 16384.0f - 1.0f) * 160.0f + 320.0f;
    EXPECT_EQ(crt::rand(), afterDraws) << "two draws for the point";
    EXPECT_EQ(core->Velocity[0], (x - from[0]) * (1.0f / 360.0f));
    EXPECT_EQ(core->Velocity[1], (y - from[1]) * (1.0f / 360.0f));

    // 361 moves toward the point, then the next is chosen on the following update.
    Ticks(361);
    EXPECT_EQ(core->State, KVLBossCore::ChoosePoint);
    Tick();
    EXPECT_EQ(core->State, KVLBossCore::FlyToPoint);
    EXPECT_EQ(core->Ticks, 360);
}

TEST_F(Fortress, NothingAboveTheTopEdgeIsHit)
{
    // At the entry point after one tick, a shot on the core and a shot on the first part both
    // register no hits and the core keeps 192 hit points.
    Build(Entry);
    Tick();
    KVLBossEnemy* turret = ObjectsOf<KVLBossEnemy>(FortressLayer)[0];
    boss_scene::TestShot& atCore = Shoot(core->Position[0], core->Position[1]);
    boss_scene::TestShot& atTurret = Shoot(turret->Position[0], turret->Position[1]);
    scene->Collide();
    EXPECT_EQ(atCore.Hits, 0);
    EXPECT_EQ(atTurret.Hits, 0);
    EXPECT_EQ(core->HP, 192);
}

// A shot of radius 8 hits the core or a turret when the centres are less than 48 apart.
TEST_F(Fortress, CoreAndTurretsAreHitWithinFortyEightPixels)
{
    Build(OnScreen);
    Tick();
    KVLBossEnemy* turret = TurretOnScreen(79);
    ASSERT_NE(turret, nullptr);
    struct Case {
        bool core;
        float dx, dy;
        bool hit;
    };
    // Each case places one shot at 47.5 px or exactly 48 px on one axis; 47.5 hits and 48 misses,
    // so the reach is strict.
    const Case cases[] = {
        {true, 0.0f, 47.5f, true},  {true, 0.0f, 48.0f, false},  {true, -47.5f, 0.0f, true},
        {false, 0.0f, 47.5f, true}, {false, 0.0f, 48.0f, false}, {false, 47.5f, 0.0f, true},
    };
    for (const Case& c : cases) {
        const float* at = c.core ? core->Position : turret->Position;
        Shoot(at[0] + c.dx, at[1] + c.dy);
        scene->Collide();
        EXPECT_EQ(c.core ? core->Hit : turret->Hit, c.hit) << (c.core ? "core " : "turret ") << c.dx << ", " << c.dy;
        delete shots.back();
        shots.clear();
    }
}

TEST_F(Fortress, TurretsFireFromTheirFirstUpdate)
{
    // After the first tick every turret has Started 1 and its gun enabled but no bullet exists
    // yet; the second tick produces both KVEShotA and KVEShotB bullets.
    Build(OnScreen);
    Tick();
    for (KVLBossEnemy* turret : ObjectsOf<KVLBossEnemy>(FortressLayer)) {
        EXPECT_EQ(turret->Started, 1);
        EXPECT_TRUE(turret->Gun->Enabled);
    }
    EXPECT_EQ(CountLayer(BulletLayer), 0);
    Tick();
    EXPECT_GT(ObjectsOf<KVEShotA>(BulletLayer).size(), 0u);
    EXPECT_GT(ObjectsOf<KVEShotB>(BulletLayer).size(), 0u);
}

TEST_F(Fortress, DestroyedTurretScoresAndLeavesAWreckThatFollowsTheFortress)
{
    struct Case {
        std::int32_t kind, points;
    };
    // For each kind at stage 6, a turret set to 1 hit point is shot: one tick takes it to 0, the
    // next removes it, scores its points, plays 13 and 16, adds 12 burst pieces and appends a
    // wreck block.
    for (const Case c : {Case{78, 4000}, Case{79, 6000}}) {
        NewScene();
        GameState::NewGame(6, 1.0f, false);
        Build(OnScreen);
        Tick();
        KVLBossEnemy* turret = TurretOnScreen(c.kind);
        ASSERT_NE(turret, nullptr);
        const float offset[2] = {turret->Offset[0], turret->Offset[1]};
        turret->HP = 1;
        Shoot(turret->Position[0], turret->Position[1]);
        Tick();
        EXPECT_EQ(turret->HP, 0);
        const int pieces = CountLayer(BurstLayer);
        performance.Effects.clear();
        Tick();
        EXPECT_EQ(GameState::Score, c.points);
        EXPECT_EQ(performance.Effects, (std::vector<std::int32_t>{13, 16}));
        EXPECT_EQ(CountLayer(BurstLayer) - pieces, 12);
        EXPECT_EQ(PieceDelays(), DelaysOneStepPer(12, 2));
        // One of the 72 turrets is gone.
        EXPECT_EQ(ObjectsOf<KVLBossEnemy>(FortressLayer).size(), 71u);
        // The wreck is the new tail of FortressLayer, with Cell 71 and the dead turret's offset.
        auto* wreck = dynamic_cast<KVLBossBlock*>(TalBehave::Tails[FortressLayer]);
        ASSERT_NE(wreck, nullptr);
        EXPECT_EQ(wreck->Cell, 71);
        EXPECT_EQ(wreck->Offset[0], offset[0]);
        EXPECT_EQ(wreck->Offset[1], offset[1]);
        // One more tick places the wreck at the core plus its offset, so it moves with the
        // fortress.
        Tick();
        EXPECT_EQ(wreck->Position[0], core->Position[0] + offset[0]);
        EXPECT_EQ(wreck->Position[1], core->Position[1] + offset[1]);
    }
}

TEST_F(Fortress, UnarmedTurretsSpendShotsWithoutLosingHitPoints)
{
    Build(OnScreen);
    Tick();
    KVLBossEnemy* turret = TurretOnScreen(78);
    ASSERT_NE(turret, nullptr);
    // With the grip unarmed, a shot on a turret is used up and sets Hit, but the turret keeps all
    // 12 hit points.
    core->FortressGrip->Armed = false;
    boss_scene::TestShot& shot = Shoot(turret->Position[0], turret->Position[1]);
    scene->Collide();
    EXPECT_EQ(shot.Hits, 1);
    EXPECT_TRUE(turret->Hit);
    EXPECT_EQ(turret->HP, 12);
}

TEST_F(Fortress, CoreDeathAwardsOneExtraLifeAndLeavesTheFortressInPlace)
{
    // Runs with and without demo mode: the core's death adds 300000 to a score of 100, raises the
    // high score only outside demo, sets lives to 3 and leaves ExtendCounter unchanged.
    for (const bool demo : {false, true}) {
        NewScene();
        GameState::NewGame(6, 1.0f, demo);
        GameState::Score = 100;
        GameState::HiScore = 200;
        GameState::ExtendCounter = 123456;
        Build(OnScreen);
        Tick();
        core->HP = 1;
        Shoot(core->Position[0], core->Position[1]);
        Tick();
        const float last[2] = {core->FortressGrip->Position[0], core->FortressGrip->Position[1]};
        KVLBossGrip* fortress = core->FortressGrip;
        // Take adds a hold on the grip so it can still be read after the core is removed; Release
        // at the end of the pass drops that hold.
        fortress->Take();
        const int pieces = CountLayer(BurstLayer);
        performance.Effects.clear();
        Tick();
        EXPECT_FALSE(CoreAlive());
        EXPECT_EQ(grip->LiveCount, 0);
        EXPECT_EQ(GameState::Score, 300100);
        EXPECT_EQ(GameState::HiScore, demo ? 200 : 300100);
        EXPECT_EQ(GameState::Lives, 3);
        EXPECT_EQ(GameState::ExtendCounter, 123456);
        EXPECT_EQ(performance.Effects, (std::vector<std::int32_t>{13, 10, 16}));
        EXPECT_EQ(CountLayer(BurstLayer) - pieces, 64);
        EXPECT_EQ(PieceDelays(), DelaysOneStepPer(64, 2));

        // All 296 blocks and turrets stay on FortressLayer after the core is gone.
        EXPECT_EQ(CountLayer(FortressLayer), 224 + 72);
        // Over 300 more ticks the grip stays where the core died, turrets stay at its position
        // plus their offsets, and they keep firing.
        Ticks(300);
        EXPECT_EQ(fortress->Position[0], last[0]);
        EXPECT_EQ(fortress->Position[1], last[1]);
        KVLBossEnemy* turret = TurretOnScreen(78);
        ASSERT_NE(turret, nullptr);
        EXPECT_EQ(turret->Position[1], last[1] + turret->Offset[1]);
        EXPECT_GT(CountLayer(BulletLayer), 0);
        fortress->Release();
    }
}

TEST_F(Fortress, PartsAreDrawnOnlyNearTheScreen)
{
    // Moves one block and the core together across the drawing bounds: a part is drawn only while
    // its centre is strictly inside x -32..672 and y -32..512, so -31.5 and 671.5 draw while -32
    // and 672 do not.
    Build(OnScreen);
    KVLBossBlock* block = ObjectsOf<KVLBossBlock>(FortressLayer)[0];
    struct Case {
        float x, y;
        bool drawn;
    };
    const Case cases[] = {
        {-32.0f, 100.0f, false}, {-31.5f, 100.0f, true}, {671.5f, 100.0f, true}, {672.0f, 100.0f, false},
        {100.0f, -32.0f, false}, {100.0f, -31.5f, true}, {100.0f, 511.5f, true}, {100.0f, 512.0f, false},
    };
    for (const Case& c : cases) {
        block->Position[0] = core->Position[0] = c.x;
        block->Position[1] = core->Position[1] = c.y;
        EXPECT_EQ(DrawnBy(*block).size(), c.drawn ? 1u : 0u) << c.x << "," << c.y;
        EXPECT_EQ(DrawnBy(*core).size(), c.drawn ? 1u : 0u) << c.x << "," << c.y;
    }
}

TEST_F(Fortress, FarImageDriftsUpFor6401UpdatesAndIsAlwaysDrawnWhole)
{
    auto* shadow = new KVLBossShadow();
    // The far image goes on layer 12 and draws one 16 px quad per layout code that has a far-image
    // cell, 296 in all.
    EXPECT_EQ(shadow->Layer, 12);
    const std::vector<Quad> quads = DrawnBy(*shadow);
    ASSERT_EQ(quads.size(), 224u + 72u);
    // The first code with a far-image cell is row 0, column 8.
    EXPECT_EQ(quads[0].X, 320.0f - 160.0f + 16.0f * 8.0f);
    EXPECT_EQ(quads[0].Y, 640.0f - 160.0f);
    // Row 20, column 17 holds the last one.
    EXPECT_EQ(quads.back().X, 320.0f - 160.0f + 16.0f * 17.0f);
    EXPECT_EQ(quads.back().Y, 640.0f - 160.0f + 16.0f * 20.0f);

    // Each code's quad, in layout order at 16 pixels a cell, shows the far-image cell of its code.
    const std::map<std::int32_t, std::int32_t> farCell{{1, 81}, {2, 81}, {3, 81}, {4, 81},  {5, 81},  {6, 83},
                                                       {7, 84}, {8, 85}, {9, 86}, {10, 82}, {11, 82}, {12, 82}};
    // Codes 1 to 5 share one far cell and 10 to 12 share another; codes with no entry draw nothing
    // and are skipped.
    std::size_t next = 0;
    for (int i = 0; FortressLayout[i] >= 0; ++i) {
        const auto cell = farCell.find(FortressLayout[i]);
        if (cell == farCell.end())
            continue;
        ASSERT_LT(next, quads.size());
        const Quad& quad = quads[next++];
        // Cell (row, column) lands at (160 + 16·column, 480 + 16·row); e.g. index 8, row 0 column
        // 8, lands at x 288, y 480.
        EXPECT_EQ(quad.X, 160.0f + 16.0f * static_cast<float>(i % FortressColumns)) << "code #" << i;
        EXPECT_EQ(quad.Y, 480.0f + 16.0f * static_cast<float>(i / FortressColumns)) << "code #" << i;
        EXPECT_EQ(quad.U0, TalSprite::Instance->mCellArray[cell->second].U0) << "code #" << i;
        EXPECT_EQ(quad.V0, TalSprite::Instance->mCellArray[cell->second].V0) << "code #" << i;
    }
    EXPECT_EQ(next, quads.size());

    Ticks(6400);
    ASSERT_EQ(CountLayer(12), 1);
    // After 6400 updates it has drifted up to y -160 and still draws every quad; update 6401
    // removes it from layer 12.
    EXPECT_EQ(shadow->Position[1], -160.0f);
    EXPECT_EQ(DrawnBy(*shadow).size(), 224u + 72u);
    Tick();
    EXPECT_EQ(CountLayer(12), 0);
}
