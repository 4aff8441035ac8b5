/*
 * A Bogon takes its x straight from a sine of Phase about x 320, with an amplitude of 240, while y
 * descends 1.5 per update. It leaves once y passes 504. Its restricted aimed gun is on from
 * construction.
 */
#include "game/enemies/KVBogon.h"

#include "game/state/GameState.h"
#include "platform/crt/Runtime.h"

namespace {

constexpr AirEnemyClass BogonClass{250, 8.0f, 32.0f, Bursts::SmallAir, 15, {50, 53, 7}};
constexpr float GunOffset[3] = {0.0f, 16.0f, 0.0f};
constexpr float Pi = 3.14159274f;
constexpr float CentreX = 320.0f;
constexpr float Swing = 240.0f;
constexpr float Descent = 1.5f;
constexpr float LeaveY = 504.0f;

}

// A player left of 320 gives +pi/128, so sin rises and the Bogon swings right first; one full
// swing takes 256 updates.
KVBogon::KVBogon(KVScheduleGrip* grip, const float position[3])
    : KVAirEnemy(grip, position, BogonClass), Phase(0.0f),
      PhaseStep(GameState::PlayerPos[0] < 320.0f ? Pi / 128.0f : -Pi / 128.0f),
      Gun(std::make_unique<KVBGen>(GunOffset, KVBogonPattern, GunAimedB, true))
{
    Gun->Enabled = true;
}

bool KVBogon::Move()
{
    // x is assigned, not added, so the first update replaces the spawn x; Phase 0 puts it at 320.
    Position[0] = CentreX + static_cast<float>(Swing * crt::sin(Phase));
    Phase += PhaseStep;
    Position[1] += Descent;
    if (Position[1] > LeaveY)
        return false;
    return true;
}

void KVBogon::StepGuns()
{
    Gun->Step(Position, 0.0f);
}
