/*
 * Drives KVBoss, KVBoss2 and KVBoss3 through the shared BossFixture tick loop and checks their
 * movement, gun setup, hit tests and death against exact single-precision values. Each test
 * creates objects on grip, advances them with Tick or Ticks, and reads public fields such as Step,
 * Position, Target and Guns. Random draws are pinned by reseeding crt::srand and replaying
 * crt::rand, so expected values come from the same sequence the object consumed. GameState globals
 * such as PlayerPos, Score and ExtendCounter are set before the objects are built or ticked,
 * because the results depend on them.
 */
#include "game/bosses/KVBoss.h"
#include "game/bosses/KVBoss2.h"
#include "game/bosses/KVBoss3.h"
#include "game/effects/KVBaku.h"
#include "game/enemies/KVBGen.h"
#include "game/enemies/KVEShotA.h"
#include "tests/game/support/BossScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using boss_scene::BossFixture;
using boss_scene::CountLayer;
using boss_scene::ObjectsOf;

// Start point for most tests: x 320, 48 px above the top edge, with the third component held at 1.
constexpr float Spawn[3] = {320.0f, -48.0f, 1.0f};
// Pi rounded to float; the sway, phase and spin steps below are fractions of it, so expected
// values compare exactly against the objects' float arithmetic.
constexpr float Pi = 3.14159274f;

// Adds nothing to BossFixture; it only gives these tests their own suite name.
class Bosses : public BossFixture {};


}

// Covers both sides of the sway choice: a player at x 320 gives a negative sway step and one at
// 319.5 a positive one, so x 320 itself falls on the negative side.
TEST_F(Bosses, BossGlidesInForTwentyFiveTicksThenSwaysAwayFromThePlayer)
{
    struct Case {
        float playerX;
        float sway;
    };
    for (const Case c : {Case{320.0f, -Pi / 256.0f}, Case{319.5f, Pi / 256.0f}}) {
        GameState::PlayerPos[0] = c.playerX;
        // Construction registers the boss with grip, so LiveCount is 1 here and drops back to 0 on
        // the delete below.
        KVBoss* boss = new KVBoss(grip, Spawn, 64);
        EXPECT_EQ(boss->Layer, EnemyLayer);
        EXPECT_EQ(grip->LiveCount, 1);
        // After 24 ticks the approach is still running and the guns are off; the 25th tick ends
        // it, turns on both guns and fixes the sway sign, with the body about 101 px down and
        // still at x 320.
        Ticks(24);
        EXPECT_EQ(boss->Step, KVBoss::Approach);
        EXPECT_FALSE(boss->Guns[0]->Enabled);
        Tick();
        EXPECT_EQ(boss->Step, KVBoss::SwayStep);
        EXPECT_TRUE(boss->Guns[0]->Enabled);
        EXPECT_TRUE(boss->Guns[1]->Enabled);
        EXPECT_EQ(boss->Sway, c.sway);
        EXPECT_NEAR(boss->Position[1], 101.0f, 1.0f);
        EXPECT_EQ(boss->Position[0], 320.0f);
        delete boss;
        EXPECT_EQ(grip->LiveCount, 0);
    }
}

// Swaying, the boss chases a point that swings 180 px either side of x 320 on the sine of its phase,
// closing an eighth of the gap every tick.
TEST_F(Bosses, BossChasesItsSwayPointClosingAnEighthOfTheGap)
{
    // The player is left of centre, so the sway step comes out positive, as the assert after the
    // approach confirms.
    GameState::PlayerPos[0] = 100.0f;
    KVBoss* boss = new KVBoss(grip, Spawn, 64);
    Ticks(25);
    ASSERT_EQ(boss->Sway, Pi / 256.0f);
    // Mirrors the boss's phase: it is 0 on the first swaying update and gains one sway step per
    // tick, so on update n the target x is 320 + 180 sin((n - 1)·Pi/256).
    float phase = 0.0f;
    for (int update = 1; update <= 600; ++update) {
        const float before[2] = {boss->Position[0], boss->Position[1]};
        Tick();
        // Exact equality requires the sine of the float phase taken in double and then rounded to
        // float.
        ASSERT_EQ(boss->Target[0], 320.0f + static_cast<float>(180.0 * std::sin(static_cast<double>(phase))))
            << "update " << update;
        // Velocity is an eighth of the gap from the position before the tick to the new target, on
        // both axes; e.g. a target 100 px away gives 12.5 px.
        ASSERT_EQ(boss->Velocity[0], (boss->Target[0] - before[0]) * 0.125f) << "update " << update;
        ASSERT_EQ(boss->Velocity[1], (boss->Target[1] - before[1]) * 0.125f) << "update " << update;
        // Position moves by the new velocity within the same tick.
        ASSERT_EQ(boss->Position[0], before[0] + boss->Velocity[0]) << "update " << update;
        phase += Pi / 256.0f;
    }
}

// After the approach the target y sinks 0.125 per tick and the phase equals one sway step. It then
// probes the reset edge: with the body exactly at y 320 the target keeps sinking to 330.125, while
// at 320.03125, just lower on screen, it jumps back up to 120.
TEST_F(Bosses, BossSinksWithItsTargetAndClimbsBackOnlyBelow320)
{
    KVBoss* boss = new KVBoss(grip, Spawn, 64);
    Ticks(25);
    const float before = boss->Target[1];
    Tick();
    EXPECT_EQ(boss->Target[1], before + 0.125f);
    EXPECT_EQ(boss->Phase, boss->Sway);
    for (const float y : {320.0f, 320.03125f}) {
        // Position and target are written directly to reach the boundary without waiting for the
        // boss to sink there.
        boss->Position[1] = y;
        boss->Target[1] = 330.0f;
        Tick();
        EXPECT_EQ(boss->Target[1], y > 320.0f ? 120.0f : 330.125f) << y;
    }
}

// The gun slots by class and variant, in slot order; a boss's guns wait for the end of its
// approach, a rush unit's are on from the start.
TEST_F(Bosses, VariantsGiveHitPointsAndGuns)
{
    // One expected gun slot: offset from the body, pattern pointer and Kind value.
    struct Gun {
        float x, y;
        const GunPattern* pattern;
        std::int32_t kind;
    };
    // rushUnit selects KVBoss3 instead of KVBoss; guns lists the filled slots in order, and every
    // later slot up to 4 must be null.
    struct Case {
        bool rushUnit;
        std::int32_t variant, hp;
        std::vector<Gun> guns;
    };
    // Variant 63 on KVBoss and 68 on KVBoss3 get no guns; KVBoss hit points depend on the variant,
    // while KVBoss3 has 24 in every case here.
    const Case cases[] = {
        {false, 64, 64, {{-39, 0, KVBossPattern64, 0}, {39, 0, KVBossPattern64, 0}}},
        {false, 65, 96,
         {{-30, -30, KVBossPattern65Side, 0}, {30, -30, KVBossPattern65Side, 0}, {0, -36, KVBossPattern65Nose, 1}}},
        {false, 66, 108,
         {{-30, -30, KVBossPattern66Front, 0},
          {30, -30, KVBossPattern66Front, 0},
          {-30, 30, KVBossPattern66Rear, 2},
          {30, 30, KVBossPattern66Rear, 2}}},
        {false, 63, 1, {}},
        {true, 64, 24, {{-39, 0, KVBoss3Pattern64, 0}, {39, 0, KVBoss3Pattern64, 0}}},
        {true, 65, 24,
         {{-30, -30, KVBoss3Pattern65Side, 0}, {30, -30, KVBoss3Pattern65Side, 0}, {0, -36, KVBoss3Pattern65Nose, 1}}},
        {true, 66, 24,
         {{-30, -30, KVBoss3Pattern66Front, 0},
          {30, -30, KVBoss3Pattern66Front, 0},
          {-30, 30, KVBoss3Pattern66Rear, 2},
          {30, 30, KVBoss3Pattern66Rear, 2}}},
        {true, 67, 24, {{-39, 0, KVBoss3Pattern67, 3}, {39, 0, KVBoss3Pattern67, 3}}},
        {true, 68, 24, {}},
    };
    for (const Case& c : cases) {
        // made owns the object so it is deleted at the end of each pass; Guns and HP are read
        // through the concrete pointer before it is kept only as KVEnemy.
        std::unique_ptr<KVEnemy> made;
        KVBGen* const* slots = nullptr;
        std::int32_t hp = 0;
        if (c.rushUnit) {
            auto* unit = new KVBoss3(grip, Spawn, c.variant, 1.0f);
            made.reset(unit);
            slots = unit->Guns;
            hp = unit->HP;
        } else {
            auto* boss = new KVBoss(grip, Spawn, c.variant);
            made.reset(boss);
            slots = boss->Guns;
            hp = boss->HP;
        }
        const char* const name = c.rushUnit ? "KVBoss3 " : "KVBoss ";
        EXPECT_EQ(hp, c.hp) << name << c.variant;
        // All four slots are checked, so a variant with fewer guns also proves the remaining slots
        // stay null.
        for (std::size_t slot = 0; slot < 4; ++slot) {
            const KVBGen* gun = slots[slot];
            if (slot >= c.guns.size()) {
                EXPECT_EQ(gun, nullptr) << name << c.variant << " slot " << slot;
                continue;
            }
            ASSERT_NE(gun, nullptr) << name << c.variant << " slot " << slot;
            EXPECT_EQ(gun->Offset[0], c.guns[slot].x) << name << c.variant << " slot " << slot;
            EXPECT_EQ(gun->Offset[1], c.guns[slot].y) << name << c.variant << " slot " << slot;
            EXPECT_EQ(gun->Offset[2], 0.0f);
            EXPECT_EQ(gun->Pattern, c.guns[slot].pattern) << name << c.variant << " slot " << slot;
            EXPECT_EQ(gun->Kind, c.guns[slot].kind) << name << c.variant << " slot " << slot;
            EXPECT_TRUE(gun->Restricted);
            EXPECT_EQ(gun->Enabled, c.rushUnit) << name << c.variant << " slot " << slot;
        }
        // X, Y and Radius come from the KVEnemy base: every variant of both classes sits at the
        // spawn point with a 56 px radius.
        EXPECT_EQ(made->X, Spawn[0]);
        EXPECT_EQ(made->Y, Spawn[1]);
        EXPECT_EQ(made->Radius, 56.0f);
    }
}

// Each speed is paired with the tick on which the unit returns to PickTarget; the target is drawn
// on the first tick and the unit then heads for it.
TEST_F(Bosses, RushUnitDrawsYThenXForEachTargetAndRetargetsWhenItsBudgetRunsOut)
{
    struct Case {
        float speed;
        int ticksPerTarget;
    };
    for (const Case c : {Case{1.0f, 241}, Case{2.0f, 121}, Case{4.0f, 61}, Case{8.5f, 29}}) {
        // Seed 5 and two draws predict the target, y first and then x: rand/16384 - 1, scaled by
        // 64 around y 120 and by 192 around x 320. The generator is reseeded so the unit repeats
        // those same draws.
        crt::srand(5);
        const float y = (static_cast<float>(crt::rand()) / 16384.0f - 1.0f) * 64.0f + 120.0f;
        const float x = (static_cast<float>(crt::rand()) / 16384.0f - 1.0f) * 192.0f + 320.0f;
        crt::srand(5);
        KVBoss3* unit = new KVBoss3(grip, Spawn, 64, c.speed);
        Tick();
        EXPECT_EQ(unit->Target[0], x) << c.speed;
        EXPECT_EQ(unit->Target[1], y) << c.speed;
        EXPECT_EQ(unit->Target[2], 1.0f);
        // The y velocity is the gap from the spawn times speed/128; e.g. at speed 2 a 128 px gap
        // gives 2 px per tick.
        EXPECT_EQ(unit->Velocity[1], (y - Spawn[1]) * (c.speed * (1.0f / 128.0f)));
        // The first tick plus ticksPerTarget - 2 more leaves the unit one tick short and still
        // moving; the next tick returns it to PickTarget.
        Ticks(c.ticksPerTarget - 2);
        EXPECT_EQ(unit->Step, KVBoss3::MoveToTarget) << c.speed;
        Tick();
        EXPECT_EQ(unit->Step, KVBoss3::PickTarget) << c.speed;
        // Confirms exactly two values were consumed since seeding: the third draw after reseeding
        // must match the next value from the live sequence.
        const int next = crt::rand();
        crt::srand(5);
        for (int i = 0; i < 2; ++i)
            crt::rand();
        EXPECT_EQ(crt::rand(), next) << "two draws per target";
        // The following tick picks a new target, whose x differs from the first.
        Tick();
        EXPECT_NE(unit->Target[0], x) << c.speed;
        delete unit;
    }
}

// KVBoss2 starts with 160 hit points, phase Pi and ring radius 0, while its ENDamager base keeps a
// 56 px contact radius that the derived Radius hides, hence the cast.
TEST_F(Bosses, Boss2DescendsOpensItsRingAndSwingsOnItsEllipse)
{
    KVBoss2* boss = new KVBoss2(grip, Spawn);
    EXPECT_EQ(boss->HP, 160);
    EXPECT_EQ(boss->Phase, Pi);
    EXPECT_EQ(boss->Radius, 0.0f);
    EXPECT_EQ(static_cast<ENDamager*>(boss)->Radius, 56.0f) << "contact radius";
    // 120 ticks of descent; tick 121 opens the ring with all guns still off.
    Ticks(120);
    EXPECT_EQ(boss->Step, KVBoss2::Descend);
    Tick();
    EXPECT_EQ(boss->Step, KVBoss2::OpenRing);
    // The centre settles at y 194 and the body sits 32 px above it, at the top of the ellipse
    // because cos Pi is -1; x is the spawn x plus 120 sin Pi.
    EXPECT_EQ(boss->Centre[1], 194.0f);
    EXPECT_EQ(boss->Position[1], 194.0f - 32.0f);
    EXPECT_EQ(boss->Position[0], Spawn[0] + static_cast<float>(120.0 * std::sin(static_cast<double>(Pi))));
    for (const Boss2Satellite& satellite : boss->Satellites)
        EXPECT_FALSE(satellite.Gun->Enabled);
    // The ring stays opening through tick 181 with guns off; tick 182 reaches radius 61 and turns
    // on the front guns and satellites.
    Ticks(60);
    EXPECT_EQ(boss->Step, KVBoss2::OpenRing);
    EXPECT_FALSE(boss->FrontGuns[0]->Enabled);
    Tick();
    EXPECT_EQ(boss->Step, KVBoss2::PhaseRising);
    EXPECT_EQ(boss->Radius, 61.0f);
    EXPECT_TRUE(boss->FrontGuns[0]->Enabled);
    EXPECT_TRUE(boss->FrontGuns[1]->Enabled);
    for (const Boss2Satellite& satellite : boss->Satellites) {
        EXPECT_TRUE(satellite.Gun->Enabled);
        // Satellite guns run without the restriction flag and use Kind 3; the front guns use Kind
        // 2, the first one 39 px left of the body.
        EXPECT_FALSE(satellite.Gun->Restricted);
        EXPECT_EQ(satellite.Gun->Kind, 3);
    }
    EXPECT_EQ(boss->FrontGuns[0]->Kind, 2);
    EXPECT_EQ(boss->FrontGuns[0]->Offset[0], -39.0f);
    // The body runs on the ellipse of the phase it had before the tick; the phase speed rises for
    // 1024 ticks, then falls for 2048 and climbs for 2048.
    const auto ticksIn = [boss, this](std::int32_t step) {
        int ticks = 0;
        while (boss->Step == step && ticks < 5000) {
            const double phase = boss->Phase;
            Tick();
            ++ticks;
            EXPECT_EQ(boss->Position[0], 320.0f + static_cast<float>(120.0 * std::sin(phase))) << ticks;
            EXPECT_EQ(boss->Position[1], 194.0f + static_cast<float>(32.0 * std::cos(phase))) << ticks;
            if (HasFailure())
                break;
        }
        return ticks;
    };
    EXPECT_EQ(ticksIn(KVBoss2::PhaseRising), 1024);
    // Rising ends with the phase speed above one sway step and falling ends below minus one step;
    // the centre stays at y 194 throughout.
    EXPECT_GT(boss->PhaseSpeed, Pi / 256.0f);
    EXPECT_EQ(ticksIn(KVBoss2::PhaseFalling), 2048);
    EXPECT_LT(boss->PhaseSpeed, -Pi / 256.0f);
    EXPECT_EQ(ticksIn(KVBoss2::PhaseRising), 2048);
    EXPECT_EQ(boss->Centre[1], 194.0f);
}

// The spin eases up to Pi/512 on tick 65 and then holds; SpinDir flips from 0 to 1 on tick 961 and
// back on tick 1922, when the spin has become -Pi/512.
TEST_F(Bosses, Boss2RingSpinsFromCreationAndTurnsEvery961Ticks)
{
    KVBoss2* boss = new KVBoss2(grip, Spawn);
    Ticks(64);
    EXPECT_LT(boss->Spin, Pi / 512.0f);
    Tick();
    EXPECT_EQ(boss->Spin, Pi / 512.0f);
    Ticks(960 - 65);
    EXPECT_EQ(boss->SpinDir, 0);
    Tick();
    EXPECT_EQ(boss->SpinDir, 1);
    EXPECT_EQ(boss->SpinCount, 0);
    Ticks(961);
    EXPECT_EQ(boss->SpinDir, 0);
    EXPECT_EQ(boss->Spin, -Pi / 512.0f);

    // Satellite 2 sits half a turn round the ring (2 × Pi/2); its position is the body plus 61
    // times the sine for x and the cosine for y of the ring angle plus its own angle.
    const Boss2Satellite& satellite = boss->Satellites[2];
    const float a = boss->RingAngle + satellite.Angle;
    EXPECT_EQ(satellite.Angle, 2.0f * (Pi / 2.0f));
    EXPECT_EQ(satellite.x, boss->Position[0] + 61.0f * static_cast<float>(std::sin(static_cast<double>(a))));
    EXPECT_EQ(satellite.y, boss->Position[1] + 61.0f * static_cast<float>(std::cos(static_cast<double>(a))));
}

// 184 ticks take the boss past tick 182, when the ring is open and its guns fire, so bullets exist
// on BulletLayer.
TEST_F(Bosses, Boss2SatellitesFireOutwardAndDrawUnderTheBody)
{
    KVBoss2* boss = new KVBoss2(grip, Spawn);
    Ticks(182 + 2);
    std::vector<KVEShotA*> bullets = ObjectsOf<KVEShotA>(BulletLayer);
    ASSERT_FALSE(bullets.empty());
    for (KVEShotA* bullet : bullets) {
        const float dx = bullet->Position[0] - boss->Position[0];
        const float dy = bullet->Position[1] - boss->Position[1];
        // A positive dot product of offset and velocity means the bullet is moving away from the
        // body centre.
        EXPECT_GT(dx * bullet->Velocity[0] + dy * bullet->Velocity[1], 0.0f) << "outward";
        EXPECT_NEAR(std::hypot(bullet->Velocity[0], bullet->Velocity[1]), 4.0f, 1e-4f);
    }

    // Five quads: the four satellites first and the body last, so the body is drawn over them;
    // each quad is matched to its sprite cell by the U0, V0 corner.
    const std::vector<Quad> quads = DrawnBy(*boss);
    ASSERT_EQ(quads.size(), 5u);
    const TalSprite::SpriteCell& satelliteCell = TalSprite::Instance->mCellArray[68];
    const TalSprite::SpriteCell& bodyCell = TalSprite::Instance->mCellArray[67];
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quads[i].X, boss->Satellites[i].x);
        EXPECT_EQ(quads[i].Y, boss->Satellites[i].y);
        EXPECT_EQ(quads[i].U0, satelliteCell.U0);
        EXPECT_EQ(quads[i].V0, satelliteCell.V0);
    }
    EXPECT_EQ(quads[4].X, boss->Position[0]);
    EXPECT_EQ(quads[4].Y, boss->Position[1]);
    EXPECT_EQ(quads[4].U0, bodyCell.U0);
    EXPECT_EQ(quads[4].V0, bodyCell.V0);

    // Only the body can be hit: a shot just beyond a satellite passes.
    const std::int32_t hp = boss->HP;
    const Boss2Satellite& satellite = boss->Satellites[0];
    // The shot lies on the line from the body through satellite 0, 1.2 times as far out: with the
    // ring at radius 61 that is about 73 px from the body and 12 px beyond the satellite.
    boss_scene::TestShot& atSatellite = Shoot(boss->Position[0] + 1.2f * (satellite.x - boss->Position[0]),
                                              boss->Position[1] + 1.2f * (satellite.y - boss->Position[1]));
    scene->Collide();
    EXPECT_EQ(atSatellite.Hits, 0);
    EXPECT_EQ(boss->HP, hp);
}

TEST_F(Bosses, NothingAboveTheTopEdgeIsHitAndTheReachIsStrict)
{
    struct Case {
        float y, shotDy;
        bool hit;
    };
    const Case cases[] = {
        {-0.5f, 0.0f, false}, {0.0f, 0.0f, true}, {100.0f, 63.5f, true}, {100.0f, 64.0f, false},
    };
    for (const Case& c : cases) {
        const float at[3] = {200.0f, c.y, 1.0f};
        KVBoss boss(grip, at, 64);
        KVBoss2 boss2(grip, at);
        KVBoss3 unit(grip, at, 64, 1.0f);
        // KVBoss2's Position is written to the same point so all three objects are tested at one
        // spot.
        boss2.Position[0] = at[0];
        boss2.Position[1] = at[1];
        const std::vector<std::int32_t> before{boss.HP, boss2.HP, unit.HP};
        boss_scene::TestShot& shot = Shoot(at[0], at[1] + c.shotDy);
        scene->Collide();
        // The three bodies overlap, so one shot hits all of them or none.
        EXPECT_EQ(shot.Hits, c.hit ? 3 : 0) << c.y << " " << c.shotDy;
        EXPECT_EQ(boss.Hit, c.hit);
        EXPECT_EQ(boss.HP, before[0] - (c.hit ? 1 : 0));
        EXPECT_EQ(boss2.HP, before[1] - (c.hit ? 1 : 0));
        EXPECT_EQ(unit.HP, before[2] - (c.hit ? 1 : 0));
        // Only this pass's shot is deleted, and clearing shots keeps each case to one shot.
        delete shots.back();
        shots.clear();
    }
}

// For each class, with and without a pending extend, the boss is set to 1 hit point and shot twice
// in one pass, then one more tick removes it and the score, burst pieces and effect list are
// compared.
TEST_F(Bosses, DeathBurstsScoresByStageAndLetsTheScriptGoOn)
{
    struct Case {
        const char* name;
        std::int32_t stage, points;
        std::function<KVEnemy*(KVScheduleGrip*)> make;
        std::function<std::int32_t&(KVEnemy*)> hp;
    };
    const float at[3] = {320.0f, 200.0f, 1.0f};
    const Case cases[] = {
        {"KVBoss", 7, 70000, [&](KVScheduleGrip* g) { return new KVBoss(g, at, 64); },
         [](KVEnemy* b) -> std::int32_t& { return static_cast<KVBoss*>(b)->HP; }},
        {"KVBoss2", 4, 40000, [&](KVScheduleGrip* g) { return new KVBoss2(g, at); },
         [](KVEnemy* b) -> std::int32_t& { return static_cast<KVBoss2*>(b)->HP; }},
        {"KVBoss3", 5, 10000, [&](KVScheduleGrip* g) { return new KVBoss3(g, at, 65, 1.0f); },
         [](KVEnemy* b) -> std::int32_t& { return static_cast<KVBoss3*>(b)->HP; }},
    };
    for (const Case& c : cases) {
        for (const bool extend : {false, true}) {
            NewScene();
            // The stage set here decides the points awarded: 70000 at stage 7, 40000 at stage 4,
            // and 10000 for KVBoss3 at stage 5.
            GameState::NewGame(c.stage, 1.0f, false);
            GameState::PlayerPos[1] = 440.0f;
            // With ExtendCounter at 100 the death adds effect 10 between 13 and 16; otherwise only
            // 13 and 16 appear.
            if (extend)
                GameState::ExtendCounter = 100;
            KVEnemy* boss = c.make(grip);
            Ticks(3);
            EXPECT_EQ(grip->LiveCount, 1);
            // hp returns a reference, so the hit points can be set through the base pointer.
            c.hp(boss) = 1;
            // Two shots in one pass: the hit points may go below 0, with the same end.
            Shoot(boss->Position[0], boss->Position[1]);
            Shoot(boss->Position[0], boss->Position[1]);
            Tick();
            EXPECT_EQ(c.hp(boss), -1) << c.name;
            // Bursts are counted and effects cleared before the tick that removes the boss, so the
            // checks see only what the death adds: 64 pieces with delays from DelaysOneStepPer(64,
            // 4).
            const int pieces = CountLayer(BurstLayer);
            performance.Effects.clear();
            Tick();
            EXPECT_EQ(grip->LiveCount, 0) << c.name;
            EXPECT_EQ(GameState::Score, c.points) << c.name;
            EXPECT_EQ(CountLayer(BurstLayer) - pieces, 64) << c.name;
            EXPECT_EQ(PieceDelays(), DelaysOneStepPer(64, 4)) << c.name;
            const std::vector<std::int32_t> sounds =
                extend ? std::vector<std::int32_t>{13, 10, 16} : std::vector<std::int32_t>{13, 16};
            EXPECT_EQ(performance.Effects, sounds) << c.name << " extend " << extend;
        }
    }
}
