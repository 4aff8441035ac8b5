/*
 * Tests for the air enemy classes, run through a scene that does only the engine's update,
 * collision and post-update passes. The fixture points TalWave at fake performance and segments,
 * starts a new game with the player at (320, 383, 1), seeds crt::rand and builds every enemy with
 * one shared KVScheduleGrip. Tests step ticks and check positions, steps, gun switches and how
 * many random numbers each kind draws. They also check that an enemy either leaves quietly or dies
 * once, with a score, a burst and a sound. TestShot and TestShip take the parts of the player's
 * shots and ship in the collision pass.
 */
#include "tests/game/support/PlayerScene.h"
#include "tests/support/EngineModules.h"

#include "game/effects/KVBaku.h"
#include "game/enemies/KVBogon.h"
#include "game/enemies/KVChiha.h"
#include "game/enemies/KVEShotA.h"
#include "game/enemies/KVEShotB.h"
#include "game/enemies/KVHeaven.h"
#include "game/enemies/KVManta.h"
#include "game/enemies/KVNme.h"
#include "game/enemies/KVSpinner.h"
#include "game/enemies/KVTuarebi.h"
#include "game/stages/KVScheduleGrip.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

using player_scene::CountLayer;
using player_scene::ObjectsOf;

// CountLayer and ObjectsOf look these layers up: enemies on 5, explosion pieces on 6 and enemy
// bullets on 11.
constexpr std::int32_t EnemyLayer = 5;
constexpr std::int32_t BakuLayer = 6;
constexpr std::int32_t BulletLayer = 11;
// SetUp and Draws both seed with this value, so a list from Draws matches what the code under test
// draws next.
constexpr unsigned Seed = 920;

// The engine's update, collision and post-update passes, nothing else.
class BareScene : public TalEngine {
public:
    void Update() override { teUpdateAll(); }
    void PostUpdate() override { tePostUpdateAll(); }
    void Collide() override { teCollideAll(); }
    // Drawing is left out of the ticks; the draw test calls an enemy's Draw directly.
    void Draw() override {}
};

// A player shot as the collision pass sees it: a side-0 sphere of radius 8, held where it is put.
class TestShot : public ENDamager {
public:
    // Both the held x, y, z and the collision pass's X, Y, Z start at the given place; side 0 is
    // the player's side.
    TestShot(float x, float y, float z = 1.0f)
        : ENDamager(0), x(x), y(y), z(z)
    {
        Radius = 8.0f;
        X = x;
        Y = y;
        Z = z;
    }
    // Each collision pass starts by putting X, Y, Z back to the held place, so moving the shot
    // means changing x, y, z.
    void BeginCheck() override
    {
        X = x;
        Y = y;
        Z = z;
    }
    void EndCheck() override {}
    // The tests compare hits with the number of enemies the shot should have struck.
    void OnHit() override { ++hits; }

    float x;
    float y;
    float z;
    int hits = 0;
};

// The player's ship as the collision pass sees it: side-0 damaged, touched by any side-1 body.
class TestShip : public ENDamaged {
public:
    TestShip(float x, float y)
        : ENDamaged(0), x(x), y(y)
    {
    }
    void BeginCheck() override {}
    void EndCheck() override {}
    // A touch is a distance in x and y strictly less than the damager's radius plus 5; z is
    // ignored. For example, a radius-10 body 8 pixels away gives reach 15, and 225 > 64 counts a
    // touch.
    bool HitTest(const ENDamager& damager) override
    {
        const float dx = damager.X - x;
        const float dy = damager.Y - y;
        const float reach = damager.Radius + 5.0f;
        if (reach * reach > dx * dx + dy * dy) {
            ++touches;
            return true;
        }
        return false;
    }
    float x;
    float y;
    int touches = 0;
};

// The sequence is read and then reseeded, so the code under test draws the same count numbers
// again. A test compares one more crt::rand() with the last entry to prove exactly how many draws
// were made.
std::vector<int> Draws(int count)
{
    crt::srand(Seed);
    std::vector<int> draws;
    for (int i = 0; i < count; ++i)
        draws.push_back(crt::rand());
    crt::srand(Seed);
    return draws;
}

// Divides by 32768, so r = 16384 gives 0.5.
float Unit(int r)
{
    return static_cast<float>(r) / 32768.0f;
}

// Divides by 16384 and subtracts 1, so r = 0 gives -1 and r = 16384 gives 0.
float Signed(int r)
{
    return static_cast<float>(r) / 16384.0f - 1.0f;
}

class AirEnemies : public ::testing::Test {
protected:
    // Recorded effects are cleared before each test, so each expectation on performance.Effects
    // sees only this test's sounds.
    void SetUp() override
    {
        performance.Effects.clear();
        TalWave::Performance = &performance;
        for (std::size_t slot = 0; slot < segments.size(); ++slot)
            TalWave::Segments[slot] = &segments[slot];
        // These player coordinates are the ones aimed shots and the player-relative enemy moves
        // read; tests change PlayerPos[0] before building an enemy.
        GameState::NewGame(1, 1.0f, false);
        GameState::PlayerPos[0] = 320.0f;
        GameState::PlayerPos[1] = 383.0f;
        GameState::PlayerPos[2] = 1.0f;
        crt::srand(Seed);
        // The scene is built before the grip, and every enemy made through Make registers with
        // this grip.
        scene = new BareScene();
        grip = new KVScheduleGrip();
    }

    void TearDown() override
    {
        // The TalWave pointers are cleared after the scene goes, so no later test reaches this
        // fixture's fakes.
        delete scene;
        TalWave::Performance = nullptr;
        TalWave::Segments.fill(nullptr);
    }

    // A hit found in Collide takes effect in a later Update: the death tests see the enemy die one
    // tick after the pass that hit it.
    void Tick()
    {
        scene->Update();
        scene->Collide();
        scene->PostUpdate();
    }

    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            Tick();
    }

    // Ticks until the enemies are gone; the number of ticks, or -1 past the limit.
    int TicksUntilGone(int limit = 3000)
    {
        for (int tick = 1; tick <= limit; ++tick) {
            Tick();
            if (CountLayer(EnemyLayer) == 0)
                return tick;
        }
        return -1;
    }

    // Holds the tracked coordinate at the start of the last two updates before the enemy left.
    struct LastUpdates {
        float Before;   // the coordinate at the start of the update before the leaving one
        float Leaving;  // at the start of the update the enemy left on
    };

    // Ticks until the enemies are gone, reading the leaving enemy's `coordinate` before each update.
    LastUpdates UpdatesUntilGone(const float& coordinate, int limit = 3000)
    {
        // Both stay NaN when the enemy layer is already empty.
        LastUpdates last{NAN, NAN};
        // The layer is checked before the coordinate is read, so the referenced field is read only
        // while an enemy is still on the layer.
        for (int tick = 0; tick < limit && CountLayer(EnemyLayer) > 0; ++tick) {
            last.Before = last.Leaving;
            last.Leaving = coordinate;
            Tick();
        }
        EXPECT_EQ(CountLayer(EnemyLayer), 0);
        return last;
    }

    template <typename T>
    T* Make(float x, float y)
    {
        // Every enemy starts at z 1, the same depth as TestShot's default.
        const float position[3] = {x, y, 1.0f};
        return new T(grip, position);
    }

    // Pieces of explosions; the guns' muzzle flashes share their layer.
    static std::size_t BurstPieces() { return ObjectsOf<KVBaku>(BakuLayer).size(); }

    // RefCount 1 means only the fixture's own hold on the grip is left; each live enemy adds one
    // to both counts.
    void ExpectQuietlyGone()
    {
        EXPECT_EQ(grip->LiveCount, 0);
        EXPECT_EQ(grip->RefCount, 1);
        EXPECT_EQ(GameState::Score, 0);
        EXPECT_EQ(BurstPieces(), 0u);
        EXPECT_TRUE(performance.Effects.empty());
    }

    BareScene* scene = nullptr;
    KVScheduleGrip* grip = nullptr;
    player_scene::FakePerformance performance;
    std::array<player_scene::FakeSegment, TalWave::SlotCount> segments;
};

TEST_F(AirEnemies, ConstructorCountsInTheGripAndDestructorCountsOut)
{
    KVNme* nme = Make<KVNme>(100.0f, -16.0f);
    Make<KVHeaven>(100.0f, -24.0f);
    // Two enemies give LiveCount 2 and RefCount 3, and deleting one takes one from each.
    EXPECT_EQ(grip->LiveCount, 2);
    EXPECT_EQ(grip->RefCount, 3);
    delete nme;
    EXPECT_EQ(grip->LiveCount, 1);
    EXPECT_EQ(grip->RefCount, 2);
}

// The scene deletes the objects with a damaged role first: no burst, score or sound.
TEST_F(AirEnemies, SceneEndDeletesEnemiesThroughTheirDestructors)
{
    // The Manta starts below the screen and the Spinner above it, so neither has fired or been
    // hit.
    Make<KVManta>(320.0f, 544.0f);
    Make<KVSpinner>(200.0f, -24.0f);
    Ticks(3);
    ENDamaged::DeleteAll();
    EXPECT_EQ(CountLayer(EnemyLayer), 0);
    ExpectQuietlyGone();
}

TEST_F(AirEnemies, NmeDivesTurnsAtMidScreenWithItsGunOnAndClimbsOut)
{
    KVNme* nme = Make<KVNme>(100.0f, -16.0f);
    // After 86 updates the Nme is still diving with its gun off at y 242; the 87th turns it.
    Ticks(86);
    EXPECT_EQ(nme->Step, KVNme::Dive);
    EXPECT_FALSE(nme->Gun->Enabled);
    EXPECT_EQ(nme->Position[1], 242.0f);

    Tick();
    EXPECT_EQ(nme->Step, KVNme::Climb);
    EXPECT_TRUE(nme->Gun->Enabled);
    EXPECT_EQ(nme->Velocity[0], 87.0f / 32.0f);
    EXPECT_EQ(nme->Velocity[1], -3.0f);
    // The turning update also moves x by 87 * 88 / 64 = 119.625, to 219.625, and y by -3, to 239.
    EXPECT_EQ(nme->Position[0], 100.0f + 87.0f * 88.0f / 64.0f);
    EXPECT_EQ(nme->Position[1], 239.0f);

    Tick();
    // After the turn, the sideways speed drops by 0.0125 each update.
    EXPECT_EQ(nme->Velocity[0], 87.0f / 32.0f - 0.0125f);

    // At y = -16 it moves on once more; at -19 it is gone.
    EXPECT_EQ(TicksUntilGone(), 174 - 88);
    ExpectQuietlyGone();
}

TEST_F(AirEnemies, NmeFromTheRightDriftsLeft)
{
    KVNme* nme = Make<KVNme>(500.0f, -16.0f);
    EXPECT_FALSE(nme->FromLeft);
    Ticks(2);
    // Spawned at x 500 the Nme counts as not from the left, and its sideways speed is negative.
    EXPECT_EQ(nme->Velocity[0], -2.0f / 32.0f);
}

TEST_F(AirEnemies, SpinnerTakesTwelveTargetsAroundThePlayerThenFalls)
{
    // 26 draws: one at birth, two at each of twelve targets, and one left over for the final
    // check.
    const std::vector<int> r = Draws(26);
    GameState::PlayerPos[0] = 200.0f;
    KVSpinner* spinner = Make<KVSpinner>(300.0f, -24.0f);
    EXPECT_EQ(spinner->Target[0], 300.0f);
    // The first target keeps the spawn x and takes a y in [80, 120).
    EXPECT_EQ(spinner->Target[1], Unit(r[0]) * 40.0f + 80.0f);

    Ticks(32);
    EXPECT_FALSE(spinner->Gun->Enabled);
    EXPECT_EQ(spinner->TargetCount, 0);
    const float before[2] = {spinner->Position[0], spinner->Position[1]};
    const float firstTarget[2] = {spinner->Target[0], spinner->Target[1]};
    Tick();
    EXPECT_TRUE(spinner->Gun->Enabled);
    EXPECT_EQ(spinner->TargetCount, 1);
    // Later targets lie within 120 of the player's x (200 here), with y in [64, 200).
    EXPECT_EQ(spinner->Target[0], Signed(r[1]) * 120.0f + 200.0f);
    EXPECT_EQ(spinner->Target[1], Unit(r[2]) * 136.0f + 64.0f);
    EXPECT_EQ(spinner->Velocity[0], (firstTarget[0] - before[0]) / 32.0f) << "still toward the old target";
    EXPECT_EQ(spinner->Velocity[1], (firstTarget[1] - before[1]) / 32.0f);

    Ticks(80);
    EXPECT_EQ(spinner->TargetCount, 1);
    Tick();
    EXPECT_EQ(spinner->TargetCount, 2);
    EXPECT_EQ(spinner->Target[0], Signed(r[3]) * 120.0f + 200.0f);

    // 114 ticks have run, so 809 more leave it hovering at tick 923, and tick 924 turns it to
    // Fall.
    Ticks(924 - 114 - 1);
    EXPECT_EQ(spinner->Step, KVSpinner::Hover);
    Tick();
    EXPECT_EQ(spinner->Step, KVSpinner::Fall);
    EXPECT_EQ(spinner->TargetCount, 12);
    const float sideways = spinner->Velocity[0];
    Tick();
    // Its sideways speed stays the same while it falls.
    EXPECT_EQ(spinner->Velocity[0], sideways);

    // It leaves on the first update that starts below y 504.
    const LastUpdates last = UpdatesUntilGone(spinner->Position[1]);
    EXPECT_LE(last.Before, 504.0f);
    EXPECT_GT(last.Leaving, 504.0f);
    EXPECT_EQ(crt::rand(), r[25]) << "one draw at birth and two at each of twelve targets";
    ExpectQuietlyGone();
}

TEST_F(AirEnemies, BogonWeavesAboutTheCentreFirstAwayFromThePlayer)
{
    struct Case {
        float playerX;
        float farX;
    };
    // Each case expects the Bogon's first swing to go to the side away from the player.
    for (const Case c : {Case{100.0f, 560.0f}, Case{500.0f, 80.0f}}) {
        GameState::PlayerPos[0] = c.playerX;
        KVBogon* bogon = Make<KVBogon>(50.0f, -24.0f);
        EXPECT_TRUE(bogon->Gun->Enabled);
        Tick();
        // The first update puts it at the centre x 320 whatever its spawn x.
        EXPECT_EQ(bogon->Position[0], 320.0f);
        Ticks(64);
        EXPECT_NEAR(bogon->Position[0], c.farX, 0.001f) << "player at " << c.playerX;
        delete bogon;
    }

    // The sine is taken in double and rounded once, by the product with the swing.
    GameState::PlayerPos[0] = 100.0f;
    KVBogon* bogon = Make<KVBogon>(320.0f, -24.0f);
    float phase = 0.0f;
    // Each update is checked exactly against 320 + 240 sin(phase), with the phase growing by the
    // same float each time.
    for (int update = 1; update <= 352; ++update) {
        Tick();
        ASSERT_EQ(bogon->Position[0], 320.0f + static_cast<float>(240.0 * std::sin(static_cast<double>(phase))))
            << "update " << update;
        phase += 0.0245436933f;
    }
    // After 352 updates it is at y 504, and the next tick removes it.
    EXPECT_EQ(bogon->Position[1], 504.0f);
    Tick();
    EXPECT_EQ(CountLayer(EnemyLayer), 0);
    ExpectQuietlyGone();
}

TEST_F(AirEnemies, ChihaDropsToItsDrawnHeightThenCrossesAwayFromItsHalf)
{
    const std::vector<int> r = Draws(1);
    KVChiha* chiha = Make<KVChiha>(100.0f, -24.0f);
    // The drawn goal lies in [64, 240).
    const float goal = Unit(r[0]) * 176.0f + 64.0f;
    EXPECT_EQ(chiha->Goal, goal);

    int updates = 0;
    // It drops 4 per update from -24; the loop runs while the next update would still end at or
    // above the goal height.
    while (-24.0f + 4.0f * static_cast<float>(updates + 1) <= goal) {
        Tick();
        ++updates;
    }
    EXPECT_EQ(chiha->Step, KVChiha::Drop);
    EXPECT_FALSE(chiha->Gun->Enabled);
    Tick();
    EXPECT_EQ(chiha->Step, KVChiha::Cross);
    EXPECT_TRUE(chiha->Gun->Enabled);
    // On turning to Cross the Goal field is set to 1, and Target x starts at the spawn x before
    // moving 4 per update.
    EXPECT_EQ(chiha->Goal, 1.0f);
    EXPECT_EQ(chiha->Target[0], 100.0f);

    Tick();
    EXPECT_EQ(chiha->Target[0], 104.0f);
    // It leaves on the first update that starts right of x 664.
    const LastUpdates last = UpdatesUntilGone(chiha->Position[0]);
    EXPECT_LE(last.Before, 664.0f);
    EXPECT_GT(last.Leaving, 664.0f);
    ExpectQuietlyGone();
}

TEST_F(AirEnemies, TuarebiFiresOnlyWhileItCircles)
{
    const std::vector<int> r = Draws(1);
    KVTuarebi* tuarebi = Make<KVTuarebi>(400.0f, -24.0f);
    // StopY lies in [64, 160). A Turn of pi / 64 at x 400 gives 128 moves per circle.
    const float stopY = Unit(r[0]) * 96.0f + 64.0f;
    EXPECT_EQ(tuarebi->StopY, stopY);
    EXPECT_EQ(tuarebi->Turn, 3.14159274f / 64.0f);

    while (tuarebi->Step == KVTuarebi::Descend) {
        EXPECT_FALSE(tuarebi->Gun->Enabled);
        Tick();
    }
    // The descent overshoots StopY by at most 8.
    EXPECT_GT(tuarebi->Target[1], stopY);
    EXPECT_LE(tuarebi->Target[1] - 8.0f, stopY);
    EXPECT_TRUE(tuarebi->Gun->Enabled);

    // The first circling move points straight down.
    const float y = tuarebi->Target[1];
    Tick();
    EXPECT_EQ(tuarebi->Target[0], 400.0f);
    EXPECT_EQ(tuarebi->Target[1], y + 1.5f);

    // With the move just made, 512 circling updates are four full circles; the next update is the
    // fifth circle's first move, which starts the climb.
    Ticks(511);
    EXPECT_EQ(tuarebi->Step, KVTuarebi::Circle);
    EXPECT_TRUE(tuarebi->Gun->Enabled);
    Tick();
    EXPECT_EQ(tuarebi->Step, KVTuarebi::Climb);
    EXPECT_FALSE(tuarebi->Gun->Enabled);
    EXPECT_NEAR(tuarebi->Target[0], 400.0f, 0.5f) << "four full circles and one move";

    // It leaves on the first update that starts above y -24.
    const LastUpdates last = UpdatesUntilGone(tuarebi->Position[1]);
    EXPECT_GE(last.Before, -24.0f);
    EXPECT_LT(last.Leaving, -24.0f);
    ExpectQuietlyGone();
}

TEST_F(AirEnemies, TuarebiOnTheLeftTurnsTheOtherWay)
{
    KVTuarebi* tuarebi = Make<KVTuarebi>(100.0f, -24.0f);
    EXPECT_EQ(tuarebi->Turn, -3.14159274f / 64.0f);
}

TEST_F(AirEnemies, HeavenRamsAlongTheBottomPastThePlayerAndLeavesTowardIt)
{
    KVHeaven* heaven = Make<KVHeaven>(100.0f, -24.0f);
    // It moves 4 per update: 119 updates bring it from -24 to 452.
    Ticks(118);
    EXPECT_EQ(heaven->Step, KVHeaven::Down);
    Tick();
    EXPECT_EQ(heaven->Position[1], 452.0f);
    EXPECT_EQ(heaven->Step, KVHeaven::Across);

    // 56 updates of 4 carry it from x 100 to 324.
    Ticks(55);
    EXPECT_EQ(heaven->Step, KVHeaven::Across);
    Tick();
    EXPECT_EQ(heaven->Position[0], 324.0f);
    EXPECT_EQ(heaven->Step, KVHeaven::Up);

    // 106 updates of 4 lift it from 452 to 28. The player at x 320 is left of it, so it leaves
    // with Direction -1.
    Ticks(106);
    EXPECT_EQ(heaven->Position[1], 28.0f);
    EXPECT_EQ(heaven->Step, KVHeaven::Away);
    EXPECT_EQ(heaven->Direction, -1.0f);

    EXPECT_EQ(TicksUntilGone(), 88);
    ExpectQuietlyGone();
}

TEST_F(AirEnemies, HeavenWithThePlayerBehindItClimbsAfterOneSidewaysMove)
{
    // The player is already behind the Heaven, so it makes one sideways move of 4 and then climbs.
    GameState::PlayerPos[0] = 50.0f;
    KVHeaven* heaven = Make<KVHeaven>(100.0f, -24.0f);
    Ticks(120);
    EXPECT_EQ(heaven->Position[0], 104.0f);
    EXPECT_EQ(heaven->Step, KVHeaven::Up);
}

TEST_F(AirEnemies, MantaRisesArmsItsThreeGunsOnScreenAndLeavesAtTheTop)
{
    // The Manta rises 0.5 per update: 225 updates from 544 reach 431.5, and its guns switch on in
    // that update.
    KVManta* manta = Make<KVManta>(320.0f, 544.0f);
    EXPECT_EQ(manta->HP, 48);
    Ticks(224);
    for (const auto& gun : manta->Guns)
        EXPECT_FALSE(gun->Enabled);
    Tick();
    EXPECT_EQ(manta->Position[1], 431.5f);
    for (const auto& gun : manta->Guns)
        EXPECT_TRUE(gun->Enabled);

    // The guns start in this update and fire in the next: the centre three aimed bullets, each
    // wing one bullet down and out to its side.
    EXPECT_EQ(CountLayer(BulletLayer), 0);
    Tick();
    EXPECT_EQ(ObjectsOf<KVEShotB>(BulletLayer).size(), 3u);
    const std::vector<KVEShotA*> wings = ObjectsOf<KVEShotA>(BulletLayer);
    ASSERT_EQ(wings.size(), 2u);
    EXPECT_LT(wings[0]->Position[0], 280.0f);
    EXPECT_LT(wings[0]->Velocity[0], 0.0f);
    EXPECT_GT(wings[1]->Position[0], 360.0f);
    EXPECT_GT(wings[1]->Velocity[0], 0.0f);
    EXPECT_GT(wings[1]->Velocity[1], 0.0f);

    // 991 more ticks after the 226 already run.
    EXPECT_EQ(TicksUntilGone(), 1217 - 226);
    ExpectQuietlyGone();
}

// A shot of radius 8 against hit radius 32 (KVNme) or 64 (KVManta), distances in three dimensions.
TEST_F(AirEnemies, HitRuleIsStrictAndNothingAboveTheTopEdgeIsHit)
{
    struct Case {
        bool manta;
        float y;
        float dx;
        float dy;
        float dz;
        bool hit;
    };
    // Nme: 32 + 8 = 40, so a distance of about 39.2 at (24, 31) hits and exactly 40 misses; dz 39
    // hits and 40 misses. Manta: 64 + 8 = 72, so 71.5 hits and 72 misses. y 0 hits but y -0.5 and
    // -1 do not, and y 600 still hits.
    const Case cases[] = {
        {false, 100.0f, 24.0f, 31.0f, 0.0f, true},  {false, 100.0f, 24.0f, 32.0f, 0.0f, false},
        {false, 100.0f, 0.0f, 0.0f, 39.0f, true},   {false, 100.0f, 0.0f, 0.0f, 40.0f, false},
        {false, 0.0f, 0.0f, 0.0f, 0.0f, true},      {false, -0.5f, 0.0f, 0.0f, 0.0f, false},
        {true, 100.0f, 0.0f, 71.5f, 0.0f, true},    {true, 100.0f, 0.0f, 72.0f, 0.0f, false},
        {true, 600.0f, 0.0f, 0.0f, 0.0f, true},     {true, -1.0f, 0.0f, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        // Both branches are cast to the common base so the conditional has one type.
        KVAirEnemy* enemy = c.manta ? static_cast<KVAirEnemy*>(Make<KVManta>(200.0f, c.y))
                                    : static_cast<KVAirEnemy*>(Make<KVNme>(200.0f, c.y));
        const TestShot shot(200.0f + c.dx, c.y + c.dy, 1.0f + c.dz);
        EXPECT_EQ(enemy->HitTest(shot), c.hit) << c.manta << " y " << c.y << " d " << c.dx << "," << c.dy << ","
                                               << c.dz;
        // Hit records the result of the test as well as returning it.
        EXPECT_EQ(enemy->Hit, c.hit);
        delete enemy;
    }
}

// Each one-hit-point kind, hit in the pass after its first update, dies in its second: its burst
// draws two numbers per piece after what its constructor drew, then it scores and sounds.
TEST_F(AirEnemies, DeathBurstsScoresAndSoundsOnceWithTheClassNumbers)
{
    struct Case {
        std::function<KVAirEnemy*(KVScheduleGrip*, const float*)> make;
        std::int32_t score;
        std::int32_t pieces;
        std::int32_t constructorDraws;
        float contactRadius;
    };
    // Radius here is the contact radius the ship's HitTest reads, not the radius shots are tested
    // against.
    const Case cases[] = {
        {[](KVScheduleGrip* g, const float* p) { return new KVNme(g, p); }, 100, 3, 0, 8.0f},
        {[](KVScheduleGrip* g, const float* p) { return new KVSpinner(g, p); }, 150, 5, 1, 8.0f},
        {[](KVScheduleGrip* g, const float* p) { return new KVBogon(g, p); }, 250, 5, 0, 8.0f},
        {[](KVScheduleGrip* g, const float* p) { return new KVChiha(g, p); }, 300, 5, 1, 8.0f},
        {[](KVScheduleGrip* g, const float* p) { return new KVTuarebi(g, p); }, 600, 5, 1, 8.0f},
        {[](KVScheduleGrip* g, const float* p) { return new KVHeaven(g, p); }, 700, 4, 0, 10.0f},
    };
    for (const Case& c : cases) {
        // The expected draws are the constructor's, two per burst piece, and one more read after
        // the death.
        const std::vector<int> r = Draws(c.constructorDraws + 2 * c.pieces + 1);
        GameState::Score = 0;
        performance.Effects.clear();
        const float position[3] = {200.0f, 100.0f, 1.0f};
        KVAirEnemy* enemy = c.make(grip, position);
        EXPECT_EQ(enemy->Radius, c.contactRadius);
        Tick();
        const float x = enemy->Position[0];
        const float y = enemy->Position[1];
        TestShot* first = new TestShot(x, y);
        // The second shot, 10 to the right, is still inside the hit radius, so both shots hit.
        TestShot* second = new TestShot(x + 10.0f, y);
        Tick();
        EXPECT_EQ(first->hits + second->hits, 2) << "both shots hit";
        EXPECT_EQ(CountLayer(EnemyLayer), 1);

        Tick();
        EXPECT_EQ(CountLayer(EnemyLayer), 0);
        EXPECT_EQ(grip->LiveCount, 0);
        EXPECT_EQ(GameState::Score, c.score);
        EXPECT_EQ(BurstPieces(), static_cast<std::size_t>(c.pieces));
        // Effect 15 is the death sound, heard exactly once per kill.
        EXPECT_EQ(performance.Effects, std::vector<std::int32_t>{15});
        EXPECT_EQ(crt::rand(), r.back()) << "score " << c.score;

        // Shots and any other behaviours are cleared between cases so counts start from zero.
        ENDamager::DeleteAll();
        TalBehave::DeleteAll();
    }
}

TEST_F(AirEnemies, KillThatEarnsAnExtraLifeSoundsTheExtendFirst)
{
    // With this counter the Nme's kill earns an extra life, and effect 10 is recorded before the
    // death sound 15.
    GameState::ExtendCounter = 50;
    KVNme* nme = Make<KVNme>(200.0f, 100.0f);
    new TestShot(nme->Position[0], nme->Position[1] + 3.0f);
    Ticks(2);
    EXPECT_EQ(performance.Effects, (std::vector<std::int32_t>{10, 15}));
}

// A Bogon spawned low enough leaves on its second update: the hit of the pass before is lost.
TEST_F(AirEnemies, LeavingComesBeforeDying)
{
    // The shot at 503.5 hits in the first pass, but the second update removes the Bogon as
    // leaving, with no score or burst.
    Make<KVBogon>(320.0f, 502.0f);
    TestShot* shot = new TestShot(320.0f, 503.5f);
    Tick();
    EXPECT_EQ(shot->hits, 1);
    Tick();
    ExpectQuietlyGone();
}

TEST_F(AirEnemies, TouchingThePlayerNeverHarmsTheEnemy)
{
    KVHeaven* heaven = Make<KVHeaven>(200.0f, 100.0f);
    // The ship sits 8 below the Heaven, within its contact reach of 15.
    TestShip* ship = new TestShip(200.0f, 108.0f);
    Ticks(3);
    EXPECT_GE(ship->touches, 1);
    EXPECT_EQ(CountLayer(EnemyLayer), 1);
    // After three updates of 4 it is at y 112 and still alive.
    EXPECT_EQ(heaven->Position[1], 112.0f);
}

TEST_F(AirEnemies, MantaSoundsEveryHitAndDiesOnceItsPointsAreGone)
{
    KVManta* manta = Make<KVManta>(320.0f, 300.0f);
    // The hit takes a point off in the same tick; the hit sound 13 is recorded in the next tick.
    TestShot* shot = new TestShot(320.0f, 299.5f);
    Tick();
    EXPECT_EQ(shot->hits, 1);
    EXPECT_EQ(manta->HP, 47);
    delete shot;
    Tick();
    EXPECT_EQ(performance.Effects, std::vector<std::int32_t>{13});
    EXPECT_EQ(CountLayer(EnemyLayer), 1);

    performance.Effects.clear();
    // Three shots against 2 points take HP to -1; the next tick sounds the hit and then the death
    // 16, scores 5000 and makes 64 pieces.
    manta->HP = 2;
    for (int i = 0; i < 3; ++i)
        new TestShot(320.0f, 299.0f + static_cast<float>(i));
    Tick();
    EXPECT_EQ(manta->HP, -1);
    Tick();
    EXPECT_EQ(performance.Effects, (std::vector<std::int32_t>{13, 16}));
    EXPECT_EQ(GameState::Score, 5000);
    EXPECT_EQ(BurstPieces(), 64u);
    EXPECT_EQ(grip->LiveCount, 0);
}

TEST_F(AirEnemies, DrawPutsTheCellAtThePosition)
{
    // EngineModules supplies the drawing state BatchQuads reads.
    EngineModules modules;
    KVChiha* chiha = Make<KVChiha>(200.0f, 100.0f);
    chiha->Draw();
    const std::vector<Quad> quads = BatchQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].X, 200.0f);
    EXPECT_EQ(quads[0].Y, 100.0f);
    EXPECT_EQ(quads[0].Colour, 0xFFFFFFFFu);
}

TEST_F(AirEnemies, CellsRunAtEachKindsPace)
{
    // The Nme shows cell 42 for 13 updates and then 43; 13 ticks later it is back to 42.
    KVNme* nme = Make<KVNme>(200.0f, -16.0f);
    KVSpinner* spinner = Make<KVSpinner>(200.0f, -24.0f);
    KVManta* manta = Make<KVManta>(320.0f, 544.0f);
    Ticks(12);
    EXPECT_EQ(nme->Cell, 42);
    Tick();
    EXPECT_EQ(nme->Cell, 43);
    Ticks(13);
    EXPECT_EQ(nme->Cell, 42);
    Ticks(4);
    EXPECT_EQ(spinner->Cell, 44) << "six cells of five ticks, then the first again";
    EXPECT_EQ(manta->Cell, 63);
}

}
