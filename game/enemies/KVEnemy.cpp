/*
 * Holds the helpers shared by enemies: a sphere hit test, the death effects, two random draws, a
 * proportional follow and one animation step. It also holds the KVEnemy body, which at the start
 * of each collision pass refreshes its collision position and clears Hit. Hit is set only when a
 * player shot's test succeeds.
 */
#include "game/enemies/KVEnemy.h"

#include "engine/TalWave.h"
#include "game/state/GameState.h"
#include "platform/crt/Runtime.h"

namespace {

constexpr std::int32_t OwnSide = 1;

}

bool EnemyHitTest(const float position[3], float hitRadius, const ENDamager& damager)
{
    if (position[1] < 0.0f)
        return false;
    const float dx = damager.X - position[0];
    const float dy = damager.Y - position[1];
    const float dz = damager.Z - position[2];
    // Squared values are compared, so no square root is taken: a hit radius of 32 and a shot
    // radius of 4 reach 36, and it is a hit while the squared distance is below 1296.
    const float distance = dx * dx + dy * dy + dz * dz;
    const float reach = hitRadius + damager.Radius;
    return reach * reach > distance;
}

void EnemyDeath(const float position[3], const BurstShape& burst, std::int32_t score, std::int32_t sound)
{
    KVBaku::Burst(position, burst);
    GameState::Award(score);
    TalWave::PlayEffect(sound);
}

float DrawUnit()
{
    // For example, r = 16384 gives 0.5.
    return static_cast<float>(crt::rand()) / 32768.0f;
}

float DrawSigned()
{
    // For example, r = 0 gives -1 and r = 16384 gives 0.
    return static_cast<float>(crt::rand()) / 16384.0f - 1.0f;
}

void Follow(const float target[3], const float position[3], float factor, float velocity[3])
{
    for (int i = 0; i < 3; ++i)
        velocity[i] = (target[i] - position[i]) * factor;
}

void AnimateCell(const CellRun& run, std::int32_t& cell, std::int32_t& cellTimer)
{
    cellTimer += 1;
    // This is the same as reaching TicksPerCell: with 7, the cell changes on the 7th update. With
    // First equal to Last, the cell never changes.
    if (cellTimer > run.TicksPerCell - 1) {
        cellTimer = 0;
        cell += 1;
        if (cell > run.Last)
            cell = run.First;
    }
}

KVEnemy::KVEnemy(std::int32_t layer, KVScheduleGrip* grip, const float position[3], float contactRadius,
                 float hitRadius)
    : TalBehave(layer), ENDamaged(OwnSide), ENDamager(OwnSide), Grip(grip),
      Position{position[0], position[1], position[2]}, Hit(false), HitRadius(hitRadius)
{
    // The body's coordinates are set at creation, so they are valid before the first BeginCheck.
    X = Position[0];
    Y = Position[1];
    Z = Position[2];
    Radius = contactRadius;
}

void KVEnemy::BeginCheck()
{
    // Clearing Hit at each pass start makes it reflect only the latest pass, which is what the
    // death test reads afterwards.
    Hit = false;
    X = Position[0];
    Y = Position[1];
    Z = Position[2];
}

void KVEnemy::EndCheck()
{
}

bool KVEnemy::HitTest(const ENDamager& damager)
{
    if (!EnemyHitTest(Position, HitRadius, damager))
        return false;
    Hit = true;
    return true;
}

void KVEnemy::OnHit()
{
}
