/*
 * A Tuarebi's body follows a moving target at a sixteenth of the gap every update. In Descend the
 * target sinks 8 per update until it passes StopY, which switches the gun on. In Circle the target
 * runs round a loop for 513 updates, after which the gun goes off. In Climb the target rises 8 per
 * update, and the Tuarebi leaves once its body is above y -24.
 */
#include "game/enemies/KVTuarebi.h"

#include "platform/crt/Runtime.h"

namespace {

constexpr AirEnemyClass TuarebiClass{600, 8.0f, 32.0f, Bursts::SmallAir, 15, {56, 59, 7}};
constexpr float GunOffset[3] = {0.0f, 0.0f, 0.0f};
constexpr float Pi = 3.14159274f;
constexpr float TargetSpeed = 8.0f;
constexpr float CircleSpeed = 1.5f;
constexpr std::int32_t CircleTicks = 512;
constexpr float Share = 1.0f / 16.0f;
constexpr float LeaveY = -24.0f;

}

// StopY is in [64, 160). A spawn x of 320 or more gives a turn of +pi/64, and less gives -pi/64.
KVTuarebi::KVTuarebi(KVScheduleGrip* grip, const float position[3])
    : KVAirEnemy(grip, position, TuarebiClass), Velocity{0.0f, 0.0f, 0.0f},
      Target{Position[0], Position[1], Position[2]}, StopY(DrawUnit() * 96.0f + 64.0f), Angle(0.0f),
      Turn(Position[0] >= 320.0f ? Pi / 64.0f : -Pi / 64.0f), Step(Descend), Timer(0),
      Gun(std::make_unique<KVBGen>(GunOffset, KVTuarebiPattern, GunAimedB, true))
{
}

bool KVTuarebi::Move()
{
    if (Step == Descend) {
        Target[1] += TargetSpeed;
        if (Target[1] > StopY) {
            Gun->Enabled = true;
            // The timer counts from 512 down to -1 over 513 updates, and the update that reaches
            // -1 also switches the gun off.
            Timer = CircleTicks;
            Step = Circle;
        }
        Follow(Target, Position, Share, Velocity);
    } else if (Step == Circle) {
        Timer -= 1;
        if (Timer < 0) {
            Gun->Enabled = false;
            Step = Climb;
        }
        // The target moves 1.5 per update while its heading turns pi/64, so the heading comes
        // round every 128 updates on a loop of about 192 pixels, a radius near 30.6.
        const float s = static_cast<float>(crt::sin(Angle));
        const float c = static_cast<float>(crt::cos(Angle));
        Angle += Turn;
        Target[0] += CircleSpeed * s;
        Target[1] += CircleSpeed * c;
        Follow(Target, Position, Share, Velocity);
    } else if (Step == Climb) {
        Target[1] -= TargetSpeed;
        // The leave test uses the body, which trails the target that is leading it upward.
        if (Position[1] < LeaveY)
            return false;
        Follow(Target, Position, Share, Velocity);
    }
    MoveBy(Velocity);
    return true;
}

void KVTuarebi::StepGuns()
{
    Gun->Step(Position, 0.0f);
}
