/*
 * The boss of the first three stages. Its variant picks a row of KVBossVariant giving its hit
 * points and guns; an unknown variant keeps 1 hit point and no guns. Move runs a small state
 * machine: approach a fixed target for 25 updates, then enable the guns and sway sideways while
 * drifting down and climbing back. Update hands the rest to StepBoss with a score of Stage times
 * 10000, each hit that KVEnemy::HitTest accepts costs one hit point, and Draw uses the variant
 * number as the cell.
 */
#include "game/bosses/KVBoss.h"

#include "engine/TalSprite.h"
#include "game/state/GameState.h"
#include "platform/crt/Runtime.h"

namespace {

constexpr std::int32_t OwnLayer = 5;
constexpr std::int32_t ApproachTicks = 24;
constexpr float Pi = 3.14159274f;

// Each row gives the variant, its hit points and up to four gun slots; slots a row leaves out get
// a null pattern and stay empty.
constexpr BossVariant KVBossVariant[] = {
    {64, 64, {{{-39.0f, 0.0f, 0.0f}, KVBossPattern64, 0}, {{39.0f, 0.0f, 0.0f}, KVBossPattern64, 0}}},
    {65, 96,
     {{{-30.0f, -30.0f, 0.0f}, KVBossPattern65Side, 0},
      {{30.0f, -30.0f, 0.0f}, KVBossPattern65Side, 0},
      {{0.0f, -36.0f, 0.0f}, KVBossPattern65Nose, 1}}},
    {66, 108,
     {{{-30.0f, -30.0f, 0.0f}, KVBossPattern66Front, 0},
      {{30.0f, -30.0f, 0.0f}, KVBossPattern66Front, 0},
      {{-30.0f, 30.0f, 0.0f}, KVBossPattern66Rear, 2},
      {{30.0f, 30.0f, 0.0f}, KVBossPattern66Rear, 2}}},
};

}

KVBoss::KVBoss(KVScheduleGrip* grip, const float position[3], std::int32_t variant)
    : KVEnemy(OwnLayer, grip, position, BossRadius, BossRadius), Velocity{},
      Target{}, Phase(0.0f), Sway(0.0f), Step(StartApproach), Timer(0), HP(1), Variant(variant),
      Guns{}
{
    const BossVariant* row = FindBossVariant(KVBossVariant, variant);
    if (row != nullptr) {
        // An unknown variant keeps the HP of 1 set above.
        HP = row->HP;
    }
    BuildBossGuns(row, Guns);
}

KVBoss::~KVBoss()
{
    DeleteBossGuns(Guns);
}

void KVBoss::Move()
{
    switch (Step) {
    // The target is set once, and the case falls through so the first approach step runs in the
    // same update.
    case StartApproach:
        Target[0] = 320.0f;
        Target[1] = 120.0f;
        Target[2] = 1.0f;
        Timer = ApproachTicks;
        Step = Approach;
        [[fallthrough]];
    case Approach:
        Follow(Target, Position, 1.0f / 12.0f, Velocity);
        Timer -= 1;
        // Timer starts at 24 and drops after each step, so the 25th approach update takes it to -1
        // and starts the sway.
        if (Timer < 0) {
            EnableBossGuns(Guns);
            // The sway starts toward the side away from the player: a player at x 320 or more
            // gives a negative phase step. At Pi/256 per update a full swing takes 512 updates.
            Sway = GameState::PlayerPos[0] >= 320.0f ? -Pi / 256.0f : Pi / 256.0f;
            Step = SwayStep;
        }
        break;
    case SwayStep:
        // The target swings between x 140 and 500.
        Target[0] = 320.0f + static_cast<float>(180.0 * crt::sin(Phase));
        Target[1] += 0.125f;
        Phase += Sway;
        Follow(Target, Position, 0.125f, Velocity);
        // The target drifts down 0.125 per update; once the boss passes y 320 it is sent back to
        // 120, so the boss climbs again.
        if (Position[1] > 320.0f) {
            Target[1] = 120.0f;
        }
        break;
    default:
        break;
    }
}

bool KVBoss::Update()
{
    Move();
    return StepBoss(Position, Velocity, Hit, HP, Guns, GameState::Stage * 10000);
}

void KVBoss::Draw()
{
    // The variant number (64, 65 or 66) is the sprite cell.
    TalSprite::Instance->PutCell(Variant, Position[0], Position[1], Position[2], 2.0f, 0xFFFFFFFF);
}

bool KVBoss::HitTest(const ENDamager& damager)
{
    if (!KVEnemy::HitTest(damager)) {
        return false;
    }
    // Each accepted hit costs one hit point; the death is handled by StepBoss on the next Update.
    HP -= 1;
    return true;
}
