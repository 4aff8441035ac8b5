/*
 * Tests for the KVBGen gun and the enemy bullets it makes. Step moves a gun from Idle to Due and
 * fires the due pattern entry, then counts the entry's wait down by the rank before the next entry
 * is due. A pattern's end sends the gun Idle, and it restarts from the first entry. Firing is
 * detected by counting muzzle flashes, since every volley adds one flash even when it adds no
 * bullets. Fire is also called directly to check each kind's volley, its aim and the
 * player-distance rule of a restricted gun. The last tests cover the bullets: their bounds, cell
 * animation and collision sphere, and their removal after touching the player.
 */
#include "game/enemies/KVBGen.h"

#include "engine/TalSprite.h"
#include "game/effects/KVEMuz.h"
#include "game/enemies/KVEShotA.h"
#include "game/enemies/KVEShotB.h"
#include "game/state/GameState.h"
#include "platform/crt/Runtime.h"
#include "tests/game/support/PlayerScene.h"
#include "tests/support/EngineModules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using player_scene::CountLayer;
using player_scene::ObjectsOf;

// Flashes are counted on layer 6 and bullets on layer 11. With the zero Origin offset, a gun's
// muzzle is the Owner position (100, 100, 1).
constexpr std::int32_t FlashLayer = 6;
constexpr std::int32_t BulletLayer = 11;
constexpr float Origin[3] = {0.0f, 0.0f, 0.0f};
constexpr float Owner[3] = {100.0f, 100.0f, 1.0f};

class Guns : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameState::NewGame(1, 1.0f, false);
        // Aimed shots and the restricted gun's distance rule read this player position.
        PlacePlayer(320.0f, 400.0f, 1.0f);
        scene = new player_scene::Scene();
    }
    void TearDown() override { delete scene; }

    static void PlacePlayer(float x, float y, float z)
    {
        GameState::PlayerPos[0] = x;
        GameState::PlayerPos[1] = y;
        GameState::PlayerPos[2] = z;
    }

    // Steps the gun once; true when the step made a muzzle flash, that is fired (or showed) a volley.
    static bool StepFires(KVBGen& gun, const float owner[3] = Owner, float angle = 0.0f)
    {
        const std::int32_t before = CountLayer(FlashLayer);
        gun.Step(owner, angle);
        return CountLayer(FlashLayer) > before;
    }

    // The 1-based steps of `steps` that fired.
    static std::vector<int> FiringSteps(KVBGen& gun, int steps, const float owner[3] = Owner)
    {
        std::vector<int> fired;
        for (int step = 1; step <= steps; ++step)
            if (StepFires(gun, owner))
                fired.push_back(step);
        return fired;
    }

    // The zero offset puts the muzzle on the owner, well inside the firing area.
    static KVBGen* EnabledGun(const GunPattern* pattern, std::int32_t kind = GunDirectedA, bool restricted = false)
    {
        KVBGen* gun = new KVBGen(Origin, pattern, kind, restricted);
        gun->Enabled = true;
        return gun;
    }

    player_scene::Scene* scene = nullptr;
};

TEST_F(Guns, ConstructorCopiesTheOffsetAndStartsIdleAndOff)
{
    const float offset[3] = {-44.0f, -8.0f, 0.0f};
    const KVBGen gun(offset, KVMantaWingPattern, GunDirectedA, true);
    EXPECT_EQ(gun.Offset[0], -44.0f);
    EXPECT_EQ(gun.Offset[1], -8.0f);
    EXPECT_EQ(gun.Pattern, KVMantaWingPattern);
    EXPECT_EQ(gun.Cursor, KVMantaWingPattern);
    // A new gun starts Idle, off, with zero wait and its cursor at the first entry.
    EXPECT_EQ(gun.State, KVBGen::Idle);
    EXPECT_EQ(gun.Wait, 0.0f);
    EXPECT_FALSE(gun.Enabled);
    EXPECT_TRUE(gun.Restricted);
    EXPECT_EQ(gun.Kind, GunDirectedA);
}

// A gun leaves idle in one step and fires in the next. An entry of wait W is followed by the next
// after as many steps as it takes rank-sized reductions to bring W below 0; the end entry costs two
// steps more (going idle, restarting).
TEST_F(Guns, PatternTimingFollowsTheWaitsScaledByTheRank)
{
    constexpr GunPattern twoNoWait[] = {{2.0f, 0.0f}, {2.0f, 0.0f}, GunPatternEnd};
    constexpr GunPattern longThenShort[] = {{2.0f, 120.0f}, {3.0f, 0.0f}, GunPatternEnd};
    struct Case {
        const char* name;
        const GunPattern* pattern;
        float rank;
        int steps;
        std::vector<int> fired;
    };
    // For KVNmePattern at rank 1, wait 120 needs 121 reductions of 1 to fall below 0, and the end
    // costs two steps more, so it fires at 2, 125 and 248. At rank 1.5, 80 reductions leave
    // exactly 0, so 81 are needed, giving 83. After the long wait, the entry of wait 0 and the end
    // add three steps: 123 then 126.
    const Case cases[] = {
        {"wait 120 then the end, rank 1", KVNmePattern, 1.0f, 400, {2, 125, 248, 371}},
        {"two of wait 0, rank 1", twoNoWait, 1.0f, 11, {2, 3, 6, 7, 10, 11}},
        {"wait 120, rank 1", longThenShort, 1.0f, 130, {2, 123, 126}},
        {"wait 120, rank 1.5: 80 reductions leave exactly 0", longThenShort, 1.5f, 90, {2, 83, 86}},
        {"wait 120, rank 2", longThenShort, 2.0f, 70, {2, 63, 66}},
        {"wait 120, rank 0.5", longThenShort, 0.5f, 250, {2, 243, 246}},
        {"Tuarebi, rank 1", KVTuarebiPattern, 1.0f, 160, {2, 11, 20, 143, 152}},
    };
    for (const Case& c : cases) {
        GameState::Rank = c.rank;
        KVBGen* gun = EnabledGun(c.pattern);
        EXPECT_EQ(FiringSteps(*gun, c.steps), c.fired) << c.name;
        delete gun;
    }
}

TEST_F(Guns, BulletSpeedIsTheEntrysSpeedTimesTheRank)
{
    // The first two entries give 3 = 2 * 1.5 and 3.75 = 2.5 * 1.5.
    GameState::Rank = 1.5f;
    KVBGen* gun = EnabledGun(KVSpinnerPattern);
    FiringSteps(*gun, 130);
    const std::vector<KVEShot*> bullets = ObjectsOf<KVEShot>(BulletLayer);
    ASSERT_EQ(bullets.size(), 2u);
    EXPECT_EQ(bullets[0]->Velocity[1], 3.0f);
    EXPECT_EQ(bullets[1]->Velocity[1], 3.75f);
    delete gun;
}

TEST_F(Guns, AnOffGunNeverStarts)
{
    // The gun is never enabled, so 300 steps leave it Idle with no flash.
    KVBGen gun(Origin, KVNmePattern, GunAimedA, false);
    EXPECT_TRUE(FiringSteps(gun, 300).empty());
    EXPECT_EQ(gun.State, KVBGen::Idle);
}

// The switch and the area are looked at after the wait, not before a due entry.
TEST_F(Guns, ADueEntryFiresAfterSwitchingOffThenTheGunGoesIdle)
{
    constexpr GunPattern pattern[] = {{2.0f, 0.0f}, {3.0f, 50.0f}, {4.0f, 50.0f}, GunPatternEnd};
    KVBGen* gun = EnabledGun(pattern);
    // Step 2 fires the first entry, which has wait 0, so the second entry is already due.
    ASSERT_EQ(FiringSteps(*gun, 2), std::vector<int>({2}));
    EXPECT_EQ(gun->State, KVBGen::Due);
    gun->Enabled = false;
    // The due entry still fires at speed 3 after the switch-off; only then does the gun go Idle.
    EXPECT_TRUE(StepFires(*gun));
    EXPECT_EQ(ObjectsOf<KVEShot>(BulletLayer).back()->Velocity[1], 3.0f);
    EXPECT_EQ(gun->State, KVBGen::Idle);
    delete gun;
}

// Switched off while waiting, the gun goes idle; switched on again it restarts from the first entry.
TEST_F(Guns, OffWhileWaitingRestartsThePatternWhenOnAgain)
{
    KVBGen* gun = EnabledGun(KVSpinnerPattern);
    FiringSteps(*gun, 130);
    ASSERT_EQ(ObjectsOf<KVEShot>(BulletLayer).size(), 2u);
    gun->Enabled = false;
    gun->Step(Owner, 0.0f);
    EXPECT_EQ(gun->State, KVBGen::Idle);
    EXPECT_TRUE(FiringSteps(*gun, 10).empty());
    gun->Enabled = true;
    EXPECT_EQ(FiringSteps(*gun, 2), std::vector<int>({2}));
    // The first bullet after restarting has the first entry's speed 2, not the next entry's.
    EXPECT_EQ(ObjectsOf<KVEShot>(BulletLayer).back()->Velocity[1], 2.0f);
    delete gun;
}

// The muzzle (owner + offset) must be strictly inside 8 < x < 632 and 8 < y < 448, or y < 300 for a
// restricted gun, for an idle gun to start.
TEST_F(Guns, FiringArea)
{
    struct Case {
        float x, y;
        bool restricted;
        bool starts;
    };
    const Case cases[] = {
        {8.0f, 100.0f, false, false},   {8.5f, 100.0f, false, true},   {631.5f, 100.0f, false, true},
        {632.0f, 100.0f, false, false}, {100.0f, 8.0f, false, false},  {100.0f, 8.5f, false, true},
        {100.0f, 447.5f, false, true},  {100.0f, 448.0f, false, false}, {100.0f, 299.5f, true, true},
        {100.0f, 300.0f, true, false},  {100.0f, 400.0f, true, false},  {8.0f, 100.0f, true, false},
    };
    // The owner is set to the case's point minus this offset, so the muzzle lands exactly on (x,
    // y).
    const float offset[3] = {10.0f, -20.0f, 0.0f};
    for (const Case& c : cases) {
        KVBGen gun(offset, KVNmePattern, GunAimedA, c.restricted);
        gun.Enabled = true;
        const float owner[3] = {c.x - 10.0f, c.y + 20.0f, 1.0f};
        gun.Step(owner, 0.0f);
        // After one step a gun that started is Due, and one that did not start is still Idle.
        EXPECT_EQ(gun.State, c.starts ? KVBGen::Due : KVBGen::Idle)
            << "muzzle " << c.x << ", " << c.y << (c.restricted ? " restricted" : "");
    }
}

TEST_F(Guns, ARestrictedGunWaitingGoesIdleBelowItsArea)
{
    KVBGen* gun = EnabledGun(KVNmePattern, GunAimedA, true);
    FiringSteps(*gun, 10);
    ASSERT_EQ(gun->State, KVBGen::Waiting);
    // With zero offset, a muzzle at y 300 is outside the restricted area.
    const float low[3] = {100.0f, 300.0f, 1.0f};
    gun->Step(low, 0.0f);
    EXPECT_EQ(gun->State, KVBGen::Idle);
    EXPECT_TRUE(FiringSteps(*gun, 3, low).empty());
    delete gun;
}

// Bullets in order of creation: the angles added to the aim, each velocity (speed sin b, speed cos b)
// with the sine taken in double and rounded once, in the product. At a speed that is not a power of
// two, rounding the sine first gives other floats.
TEST_F(Guns, VolleysOfOneThreeAndFiveBullets)
{
    struct Case {
        std::int32_t kind;
        bool shotB;
        std::vector<float> spread;
        float speed;
    };
    // The two spread angles, added to the aim in the order each case lists.
    const float p8 = 0.39269909f;
    const float p4 = 0.78539819f;
    const Case cases[] = {
        {GunAimedA, false, {0.0f}, 2.0f},
        {GunAimedB, true, {0.0f}, 2.0f},
        {GunAimedB3, true, {0.0f, p8, -p8}, 2.0f},
        {GunDirectedA, false, {0.0f}, 2.0f},
        {GunAimedB5, true, {0.0f, p8, p4, -p8, -p4}, 2.0f},
        {GunDirectedA, false, {0.0f}, 3.8f},
        {GunAimedB5, true, {0.0f, p8, p4, -p8, -p4}, 3.8f},
        {GunAimedB3, true, {0.0f, p8, -p8}, 3.8f * 1.5f},
    };
    const float given = 0.5f;
    const float offset[3] = {4.0f, 8.0f, 0.0f};
    const float muzzle[3] = {104.0f, 108.0f, 1.0f};
    for (const Case& c : cases) {
        KVBGen gun(offset, KVNmePattern, c.kind, false);
        // Fire is called without Step, so the gun's switch and area play no part here.
        gun.Fire(Owner, c.speed, given);
        // Directed guns use the given angle. Aimed ones use atan2 of the x difference over the y
        // difference, so 0 points straight down in +y, matching the velocity (speed sin b, speed
        // cos b).
        const float aim = c.kind == GunDirectedA ? given
                                                 : static_cast<float>(crt::atan2(GameState::PlayerPos[0] - muzzle[0],
                                                                                 GameState::PlayerPos[1] - muzzle[1]));
        const std::vector<KVEShot*> bullets = ObjectsOf<KVEShot>(BulletLayer);
        ASSERT_EQ(bullets.size(), c.spread.size()) << "kind " << c.kind;
        for (std::size_t i = 0; i < bullets.size(); ++i) {
            const float b = aim + c.spread[i];
            EXPECT_EQ(dynamic_cast<KVEShotB*>(bullets[i]) != nullptr, c.shotB) << "kind " << c.kind;
            EXPECT_EQ(dynamic_cast<KVEShotA*>(bullets[i]) != nullptr, !c.shotB) << "kind " << c.kind;
            const double speed = c.speed;
            EXPECT_EQ(bullets[i]->Velocity[0], static_cast<float>(speed * std::sin(static_cast<double>(b))))
                << "kind " << c.kind << " speed " << c.speed << " #" << i;
            EXPECT_EQ(bullets[i]->Velocity[1], static_cast<float>(speed * std::cos(static_cast<double>(b))))
                << "kind " << c.kind << " speed " << c.speed << " #" << i;
            EXPECT_EQ(bullets[i]->Velocity[2], 0.0f);
            // Every bullet and the one flash start at the muzzle, owner (100, 100, 1) plus offset
            // (4, 8, 0).
            EXPECT_EQ(bullets[i]->Position[0], muzzle[0]);
            EXPECT_EQ(bullets[i]->Position[1], muzzle[1]);
            EXPECT_EQ(bullets[i]->Position[2], muzzle[2]);
        }
        const std::vector<KVEMuz*> flashes = ObjectsOf<KVEMuz>(FlashLayer);
        ASSERT_EQ(flashes.size(), 1u);
        EXPECT_EQ(flashes[0]->X, muzzle[0]);
        EXPECT_EQ(flashes[0]->Y, muzzle[1]);
        // Bullets and the flash are cleared between cases so each count covers one volley.
        TalBehave::DeleteAll();
    }
}

TEST_F(Guns, AnAimedBulletFliesAtThePlayer)
{
    struct Case {
        float px, py;
        float vx, vy;
    };
    // Player straight below gives (0, 2), straight right gives (2, 0), and up and to the left of
    // the muzzle gives (-√2, -√2).
    const Case cases[] = {
        {100.0f, 300.0f, 0.0f, 2.0f},
        {300.0f, 100.0f, 2.0f, 0.0f},
        {0.0f, 0.0f, -std::sqrt(2.0f), -std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        PlacePlayer(c.px, c.py, 1.0f);
        KVBGen gun(Origin, KVNmePattern, GunAimedA, false);
        gun.Fire(Owner, 2.0f, 0.0f);
        const KVEShot* bullet = ObjectsOf<KVEShot>(BulletLayer).at(0);
        EXPECT_NEAR(bullet->Velocity[0], c.vx, 1e-6f) << c.px << ", " << c.py;
        EXPECT_NEAR(bullet->Velocity[1], c.vy, 1e-6f) << c.px << ", " << c.py;
        TalBehave::DeleteAll();
    }
}

TEST_F(Guns, AKindBeyondTheTableShowsTheFlashAlone)
{
    // -1, 5 and 7 are all outside the kinds with bullets, so only a flash appears.
    for (std::int32_t kind : {-1, 5, 7}) {
        KVBGen gun(Origin, KVNmePattern, kind, false);
        gun.Fire(Owner, 2.0f, 0.0f);
        EXPECT_EQ(CountLayer(BulletLayer), 0) << kind;
        EXPECT_EQ(CountLayer(FlashLayer), 1) << kind;
        TalBehave::DeleteAll();
    }
}

// A restricted gun holds its fire at a player closer than 80 pixels (in three dimensions); the
// entry still counts as fired and its wait runs.
TEST_F(Guns, ARestrictedGunSkipsAShotAtAPlayerWithin80Pixels)
{
    struct Case {
        float px, py, pz;
        bool restricted;
        bool fires;
    };
    // Distances from the muzzle (100, 100, 1): 79 skips, 80 fires, (48, 64) is 80 and fires, dz 80
    // fires and dz 79 skips. An unrestricted gun fires at 79.
    const Case cases[] = {
        {100.0f, 179.0f, 1.0f, true, false}, {100.0f, 180.0f, 1.0f, true, true},
        {148.0f, 164.0f, 1.0f, true, true},  {100.0f, 179.0f, 1.0f, false, true},
        {100.0f, 100.0f, 81.0f, true, true}, {100.0f, 100.0f, 80.0f, true, false},
    };
    for (const Case& c : cases) {
        PlacePlayer(c.px, c.py, c.pz);
        KVBGen* gun = EnabledGun(KVNmePattern, GunAimedA, c.restricted);
        gun->Step(Owner, 0.0f);
        gun->Step(Owner, 0.0f);
        EXPECT_EQ(CountLayer(BulletLayer), c.fires ? 1 : 0) << c.px << ", " << c.py << ", " << c.pz;
        EXPECT_EQ(CountLayer(FlashLayer), c.fires ? 1 : 0) << c.px << ", " << c.py << ", " << c.pz;
        EXPECT_EQ(gun->State, KVBGen::Waiting);
        // The firing step already takes one rank-sized reduction, so wait 120 shows as 119.
        EXPECT_EQ(gun->Wait, 119.0f);
        delete gun;
        TalBehave::DeleteAll();
    }
}

TEST_F(Guns, DeletingAGunLeavesItsBulletsFlying)
{
    KVBGen* gun = EnabledGun(KVTuarebiPattern, GunAimedB3);
    // Steps 2 and 11 fire two three-bullet volleys, leaving six bullets.
    FiringSteps(*gun, 12);
    delete gun;
    EXPECT_EQ(CountLayer(BulletLayer), 6);
}

TEST(Bullets, LeaveTheFieldOnlyPastItsBounds)
{
    struct Case {
        float x, y;
        bool stays;
    };
    // A bullet stays while -8 <= x <= 648 and -8 <= y <= 488. Update returns false past either
    // bound, but the position still moves.
    const Case cases[] = {
        {648.0f, 100.0f, true},  {648.5f, 100.0f, false}, {-8.0f, 100.0f, true},  {-8.5f, 100.0f, false},
        {100.0f, 488.0f, true},  {100.0f, 488.5f, false}, {100.0f, -8.0f, true},  {100.0f, -8.5f, false},
        {320.0f, 240.0f, true},
    };
    for (const Case& c : cases) {
        // One move of (1, 1) brings the bullet to the case's place.
        const float start[3] = {c.x - 1.0f, c.y - 1.0f, 1.0f};
        const float velocity[3] = {1.0f, 1.0f, 0.0f};
        KVEShotA* bullet = new KVEShotA(start, velocity);
        EXPECT_EQ(bullet->Update(), c.stays) << c.x << ", " << c.y;
        EXPECT_EQ(bullet->Position[0], c.x);
        EXPECT_EQ(bullet->Position[1], c.y);
        delete bullet;
    }
}

TEST(Bullets, AnimateSixUpdatesACell)
{
    const float start[3] = {100.0f, 100.0f, 1.0f};
    const float still[3] = {0.0f, 0.0f, 0.0f};
    struct Case {
        KVEShot* bullet;
        std::vector<int> cells;  // after updates 0, 6, 12, ...
    };
    // KVEShotA cycles cells 8 to 11 and KVEShotB 12 and 13, changing every six updates.
    const Case cases[] = {
        {new KVEShotA(start, still), {8, 9, 10, 11, 8, 9}},
        {new KVEShotB(start, still), {12, 13, 12, 13}},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.cells.size(); ++i) {
            EXPECT_EQ(c.bullet->Cell, c.cells[i]) << "after update " << 6 * i;
            for (int u = 0; u < 6; ++u) {
                ASSERT_TRUE(c.bullet->Update());
                // The cell holds through the first five updates of each six and changes on the
                // sixth.
                if (u < 5) {
                    EXPECT_EQ(c.bullet->Cell, c.cells[i]);
                }
            }
        }
        delete c.bullet;
    }
}

TEST(Bullets, SphereOfRadiusFourOnTheEnemySide)
{
    const float start[3] = {100.0f, 50.0f, 1.0f};
    const float velocity[3] = {1.5f, 2.5f, 0.0f};
    KVEShotB* bullet = new KVEShotB(start, velocity);
    // Enemy bullets sit on layer 11 on side 1, the side TestShip and the player are touched by.
    EXPECT_EQ(bullet->Layer, 11);
    EXPECT_EQ(bullet->Side, 1);
    EXPECT_EQ(bullet->Radius, 4.0f);
    EXPECT_EQ(bullet->X, 100.0f);
    ASSERT_TRUE(bullet->Update());
    // BeginCheck copies the moved Position into X, Y and Z.
    bullet->BeginCheck();
    EXPECT_EQ(bullet->X, 101.5f);
    EXPECT_EQ(bullet->Y, 52.5f);
    EXPECT_EQ(bullet->Z, 1.0f);
    delete bullet;
}

// Through the engine's passes: the player reports the touch, the bullet is drawn once more where
// it touched and goes at its next update without moving.
using BulletOnThePlayer = player_scene::PlayerFixture;

TEST_F(BulletOnThePlayer, IsDrawnAtTheTouchThenRemovedWithoutMoving)
{
    // Cell 8 is the first KVEShotA cell, so the drawn quad's texture corners can be checked
    // against it.
    CreateSprite(16, 24576, 0.0);
    TalSprite::Instance->SetCell(8, nullptr, 256, 32, 48, 16, 16);
    Enter();
    // The bullet starts 10 above the player and moves 2 down, so one tick brings it 8 above and
    // into contact.
    const float at[3] = {player->Position[0], player->Position[1] - 10.0f, player->Position[2]};
    const float velocity[3] = {0.0f, 2.0f, 0.0f};
    KVEShotA* bullet = new KVEShotA(at, velocity);
    Tick();
    ASSERT_TRUE(bullet->Hit);
    EXPECT_TRUE(player->Hit);
    EXPECT_EQ(bullet->Position[1], at[1] + 2.0f);

    TalSprite::VertexCount = 0;
    TalBehave::DrawLayer(BulletLayer);
    const std::vector<Quad> quads = BatchQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].X, at[0]);
    EXPECT_EQ(quads[0].Y, at[1] + 2.0f);
    EXPECT_EQ(quads[0].U0, TalSprite::Instance->mCellArray[8].U0);
    EXPECT_EQ(quads[0].V0, TalSprite::Instance->mCellArray[8].V0);
    EXPECT_EQ(quads[0].Colour, 0xFFFFFFFFu);

    // The next update removes the touched bullet instead of moving it.
    Tick();
    EXPECT_EQ(CountLayer(BulletLayer), 0);
    DisposeSprite();
}

}
