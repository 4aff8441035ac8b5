/*
 * An Nme starts moving 3 pixels down per update, with its x speed growing by 1/32 per update
 * toward the far side. Past y 240 it reverses its vertical speed, switches its gun on and drifts
 * back by 0.0125 per update. It leaves above y -16.
 */
#include "game/enemies/KVNme.h"

namespace {

constexpr AirEnemyClass NmeClass{100, 8.0f, 32.0f, Bursts::Nme, 15, {42, 43, 13}};
constexpr float GunOffset[3] = {0.0f, 8.0f, 0.0f};
constexpr float TurnY = 240.0f;
constexpr float LeaveY = -16.0f;
constexpr float DiveDrift = 1.0f / 32.0f;
constexpr float ClimbDrift = 0.0125f;

}

KVNme::KVNme(KVScheduleGrip* grip, const float position[3])
    : KVAirEnemy(grip, position, NmeClass), Velocity{0.0f, 3.0f, 0.0f}, Step(Dive),
      FromLeft(Position[0] < 320.0f), Gun(std::make_unique<KVBGen>(GunOffset, KVNmePattern, GunAimedA, true))
{
}

bool KVNme::Move()
{
    if (Step == Dive) {
        // For example, after 60 updates of diving from the left, the x speed is 60/32 = 1.875.
        Velocity[0] += FromLeft ? DiveDrift : -DiveDrift;
        if (Position[1] > TurnY) {
            // The flip keeps the size of the speed, so the Nme climbs at 3 per update.
            Velocity[1] = -Velocity[1];
            Gun->Enabled = true;
            Step = Climb;
        }
    } else if (Step == Climb) {
        Velocity[0] -= FromLeft ? ClimbDrift : -ClimbDrift;
        if (Position[1] < LeaveY)
            return false;
    }
    MoveBy(Velocity);
    return true;
}

void KVNme::StepGuns()
{
    Gun->Step(Position, 0.0f);
}
