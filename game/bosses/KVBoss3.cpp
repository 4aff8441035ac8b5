/*
 * A fifth-stage boss unit whose guns come from a per-variant table, and which roams by alternating
 * between picking a random target and chasing it. Move chooses the target and steers Velocity
 * toward it through Follow. A budget, drained by Speed each tick, decides when to pick again.
 * Update then hands position, hit state, HP and guns to StepBoss and returns its result. Each
 * accepted hit costs one HP.
 */
#include "game/bosses/KVBoss3.h"

#include "engine/TalSprite.h"
#include "game/state/GameState.h"

namespace {

constexpr std::int32_t OwnLayer = 5;
constexpr float BudgetPerTarget = 240.0f;

constexpr std::int32_t UnitHP = 24;

// Rows are found by the variant number given to the constructor; each gun entry gives its offset
// from the body and its pattern.
constexpr BossVariant KVBoss3Variant[] = {
    {64, UnitHP, {{{-39.0f, 0.0f, 0.0f}, KVBoss3Pattern64, 0}, {{39.0f, 0.0f, 0.0f}, KVBoss3Pattern64, 0}}},
    {65, UnitHP,
     {{{-30.0f, -30.0f, 0.0f}, KVBoss3Pattern65Side, 0},
      {{30.0f, -30.0f, 0.0f}, KVBoss3Pattern65Side, 0},
      {{0.0f, -36.0f, 0.0f}, KVBoss3Pattern65Nose, 1}}},
    {66, UnitHP,
     {{{-30.0f, -30.0f, 0.0f}, KVBoss3Pattern66Front, 0},
      {{30.0f, -30.0f, 0.0f}, KVBoss3Pattern66Front, 0},
      {{-30.0f, 30.0f, 0.0f}, KVBoss3Pattern66Rear, 2},
      {{30.0f, 30.0f, 0.0f}, KVBoss3Pattern66Rear, 2}}},
    {67, UnitHP, {{{-39.0f, 0.0f, 0.0f}, KVBoss3Pattern67, 3}, {{39.0f, 0.0f, 0.0f}, KVBoss3Pattern67, 3}}},
};

}

KVBoss3::KVBoss3(KVScheduleGrip* grip, const float position[3], std::int32_t variant, float speed)
    : KVEnemy(OwnLayer, grip, position, BossRadius, BossRadius), Velocity{},
      Target{}, Step(PickTarget), Budget(BudgetPerTarget), Speed(speed), HP(UnitHP),
      Variant(variant), Guns{}
{
    BuildBossGuns(FindBossVariant(KVBoss3Variant, variant), Guns);
    EnableBossGuns(Guns);
}

KVBoss3::~KVBoss3()
{
    DeleteBossGuns(Guns);
}

void KVBoss3::Move()
{
    switch (Step) {
    case PickTarget: {
        // Down is drawn before across, and that order fixes which random number lands on which
        // axis; for example across = 0.5 gives x = 0.5 * 192 + 320 = 416.
        const float down = DrawSigned();
        const float across = DrawSigned();
        Target[0] = across * 192.0f + 320.0f;
        Target[1] = down * 64.0f + 120.0f;
        Target[2] = 1.0f;
        Budget = BudgetPerTarget;
        Step = MoveToTarget;
        // Falling through means the new target is chased in the same tick it is picked, so the
        // unit never idles for a tick.
        [[fallthrough]];
    }
    case MoveToTarget: {
        // The gain scales with Speed, so Speed 4 gives k = 1/32.
        const float k = Speed * (1.0f / 128.0f);
        Follow(Target, Position, k, Velocity);
        // Budget counts down by Speed from 240; with Speed 2 it goes negative on the 121st tick,
        // and only then is a new target drawn.
        Budget -= Speed;
        if (Budget < 0.0f) {
            Step = PickTarget;
        }
        break;
    }
    default:
        break;
    }
}

bool KVBoss3::Update()
{
    Move();
    return StepBoss(Position, Velocity, Hit, HP, Guns, GameState::Stage * 2000);
}

void KVBoss3::Draw()
{
    // The variant number doubles as the sprite cell.
    TalSprite::Instance->PutCell(Variant, Position[0], Position[1], Position[2], 2.0f, 0xFFFFFFFF);
}

bool KVBoss3::HitTest(const ENDamager& damager)
{
    if (!KVEnemy::HitTest(damager)) {
        return false;
    }
    HP -= 1;
    return true;
}
