/*
 * A Manta climbs 0.5 per update, switches all three guns on once above y 432 and leaves above y
 * -64. Each successful base hit test costs one hit point. Dies plays the hit sound whenever the
 * latest pass set Hit, and reports death at zero hit points. The centre gun aims at the player,
 * while the wing guns fire at fixed angles.
 */
#include "game/enemies/KVManta.h"

#include "engine/TalWave.h"

namespace {

// One cell, never animated.
constexpr AirEnemyClass MantaClass{5000, 24.0f, 64.0f, Bursts::Manta, 16, {63, 63, 1}};
constexpr float CentreOffset[3] = {0.0f, -8.0f, 0.0f};
constexpr float LeftWingOffset[3] = {-44.0f, -8.0f, 0.0f};
constexpr float RightWingOffset[3] = {44.0f, -8.0f, 0.0f};
// Down and to the left, down and to the right.
constexpr float WingAngle = 3.14159274f / 8.0f;
constexpr std::int32_t StartHP = 48;
constexpr std::int32_t HitSound = 13;
constexpr float Climb = 0.5f;
constexpr float ArmY = 432.0f;
constexpr float LeaveY = -64.0f;

}

// None of the three guns is restricted, so they fire down to y 448 and at any distance from the
// player.
KVManta::KVManta(KVScheduleGrip* grip, const float position[3])
    : KVAirEnemy(grip, position, MantaClass), Step(Rising), HP(StartHP),
      Guns{std::make_unique<KVBGen>(CentreOffset, KVMantaCentrePattern, GunAimedB3, false),
           std::make_unique<KVBGen>(LeftWingOffset, KVMantaWingPattern, GunDirectedA, false),
           std::make_unique<KVBGen>(RightWingOffset, KVMantaWingPattern, GunDirectedA, false)}
{
}

bool KVManta::HitTest(const ENDamager& damager)
{
    // The base rule sets Hit; HP drops only when it returns true, so 48 hits kill the Manta.
    if (!KVAirEnemy::HitTest(damager))
        return false;
    HP -= 1;
    return true;
}

bool KVManta::Move()
{
    Position[1] -= Climb;
    if (Step == Rising) {
        if (Position[1] < ArmY) {
            // The guns are switched on once, and nothing in Armed switches them off.
            for (const auto& gun : Guns)
                gun->Enabled = true;
            Step = Armed;
        }
    } else if (Step == Armed) {
        if (Position[1] < LeaveY)
            return false;
    }
    return true;
}

bool KVManta::Dies()
{
    if (Hit)
        TalWave::PlayEffect(HitSound);
    // The test is <= rather than ==, because several hits in one pass can take HP below zero.
    return HP <= 0;
}

void KVManta::StepGuns()
{
    Guns[Centre]->Step(Position, 0.0f);
    Guns[LeftWing]->Step(Position, -WingAngle);
    Guns[RightWing]->Step(Position, WingAngle);
}
