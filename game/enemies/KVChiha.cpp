/*
 * A Chiha moves a target point that its body follows at a sixteenth of the gap each update. In
 * Drop the target sinks 4 per update until it passes Goal. Goal is then reused as the sideways
 * sign, and the gun is switched on. In Cross the target slides sideways, and the Chiha leaves past
 * x -24 or 664.
 */
#include "game/enemies/KVChiha.h"

namespace {

constexpr AirEnemyClass ChihaClass{300, 8.0f, 32.0f, Bursts::SmallAir, 15, {54, 55, 7}};
constexpr float GunOffset[3] = {0.0f, 0.0f, 0.0f};
constexpr float TargetSpeed = 4.0f;
constexpr float Share = 1.0f / 16.0f;
constexpr float LeaveLeft = -24.0f;
constexpr float LeaveRight = 664.0f;

}

// Goal starts as a height, uniform in [64, 240).
KVChiha::KVChiha(KVScheduleGrip* grip, const float position[3])
    : KVAirEnemy(grip, position, ChihaClass), Velocity{0.0f, 0.0f, 0.0f},
      Target{Position[0], Position[1], Position[2]}, Goal(DrawUnit() * 176.0f + 64.0f), Step(Drop),
      Gun(std::make_unique<KVBGen>(GunOffset, KVChihaPattern, GunAimedB3, true))
{
}

bool KVChiha::Move()
{
    if (Step == Drop) {
        Target[1] += TargetSpeed;
        if (Target[1] > Goal) {
            // A target x below 320 gives +1, so a Chiha that came down on the left crosses to the
            // right.
            Goal = Target[0] < 320.0f ? 1.0f : -1.0f;
            Gun->Enabled = true;
            Step = Cross;
        }
        // The body lags the target: a gap of 16 gives a velocity of 1.
        Follow(Target, Position, Share, Velocity);
    } else if (Step == Cross) {
        Target[0] += TargetSpeed * Goal;
        Follow(Target, Position, Share, Velocity);
        // The test uses the body, not the target, so the Chiha leaves some updates after its
        // target crosses the line.
        if (Position[0] < LeaveLeft || Position[0] > LeaveRight)
            return false;
    }
    MoveBy(Velocity);
    return true;
}

void KVChiha::StepGuns()
{
    Gun->Step(Position, 0.0f);
}
