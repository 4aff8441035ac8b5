/*
 * A Spinner starts in Start, which sets the timer and enters Hover in the same update. Hover eases
 * toward Target at a thirty-second of the gap. Each time the timer runs out, it switches the gun
 * on and draws a new target. After the twelfth draw, Fall only adds downward speed, and the
 * Spinner leaves below y 504.
 */
#include "game/enemies/KVSpinner.h"

#include "game/state/GameState.h"

namespace {

constexpr AirEnemyClass SpinnerClass{150, 8.0f, 32.0f, Bursts::SmallAir, 15, {44, 49, 5}};
constexpr float GunOffset[3] = {0.0f, 0.0f, 0.0f};
constexpr std::int32_t FirstWait = 32;
constexpr std::int32_t TargetWait = 80;
constexpr std::int32_t TargetsBeforeFall = 12;
constexpr float Share = 1.0f / 32.0f;
constexpr float FallAcceleration = 1.0f / 32.0f;
constexpr float LeaveY = 504.0f;

}

KVSpinner::KVSpinner(KVScheduleGrip* grip, const float position[3])
    : KVAirEnemy(grip, position, SpinnerClass), Velocity{0.0f, 0.0f, 0.0f},
      Target{Position[0], DrawUnit() * 40.0f + 80.0f, Position[2]}, Step(Start), Timer(0), TargetCount(0),
      Gun(std::make_unique<KVBGen>(GunOffset, KVSpinnerPattern, GunAimedA, true))
{
}

bool KVSpinner::Move()
{
    if (Step == Start) {
        // A wait of 32 runs below zero after 33 updates; later waits of 80 last 81 updates each.
        Timer = FirstWait;
        TargetCount = 0;
        Step = Hover;
    }
    if (Step == Hover) {
        Follow(Target, Position, Share, Velocity);
        Timer -= 1;
        if (Timer < 0) {
            Gun->Enabled = true;
            // The new target lies within 120 of the player's x, with y in [64, 200).
            Target[0] = DrawSigned() * 120.0f + GameState::PlayerPos[0];
            Target[1] = DrawUnit() * 136.0f + 64.0f;
            Timer = TargetWait;
            TargetCount += 1;
            // Fall is set in the same update as the twelfth draw, so that last target is never
            // followed.
            if (TargetCount >= TargetsBeforeFall)
                Step = Fall;
        }
    } else if (Step == Fall) {
        // Fall keeps the x speed from the last Follow and only adds downward speed.
        Velocity[1] += FallAcceleration;
        if (Position[1] > LeaveY)
            return false;
    }
    MoveBy(Velocity);
    return true;
}

void KVSpinner::StepGuns()
{
    Gun->Step(Position, 0.0f);
}
