#pragma once
// The shape every enemy shares: the hit rule, the death, the cell animation and, for the enemies a
// stage script creates with both collision roles (air enemies, bosses), a base class.
#include "engine/ENDamaged.h"
#include "engine/ENDamager.h"
#include "engine/TalBehave.h"
#include "game/effects/KVBaku.h"
#include "game/stages/KVScheduleGrip.h"

#include <cstdint>

// No hit while the enemy is above the top edge (y < 0); otherwise a hit when the squared distance
// between the centres is strictly less than the square of the two radii's sum.
bool EnemyHitTest(const float position[3], float hitRadius, const ENDamager& damager);

// The burst at the position, the score, then the death sound; the caller then returns false from
// its Update.
void EnemyDeath(const float position[3], const BurstShape& burst, std::int32_t score, std::int32_t sound);

// One call of the run-time generator as r/32768, uniform in [0, 1).
float DrawUnit();
// One call of the run-time generator as r/16384 - 1, uniform in [-1, 1).
float DrawSigned();

// Velocity = (target - position) x factor, component by component.
void Follow(const float target[3], const float position[3], float factor, float velocity[3]);

// Cells First..Last, each shown for TicksPerCell updates, then First again.
struct CellRun {
    std::int32_t First;
    std::int32_t Last;
    std::int32_t TicksPerCell;
};

// One update of the animation: the timer counts the updates the current cell has been shown.
void AnimateCell(const CellRun& run, std::int32_t& cell, std::int32_t& cellTimer);

// An enemy with a body that touches the player and a hit flag set by the player's shots, counted in
// its script's group handle for its lifetime. The body's OnHit does nothing: touching the player
// never harms the enemy.
class KVEnemy : public TalBehave, public ENDamaged, public ENDamager {
public:
    // Both roles: clears the hit flag and moves the body to the position.
    void BeginCheck() override;
    void EndCheck() override;
    // The hit rule with the enemy's hit radius; sets Hit. Classes with hit points take one on true.
    bool HitTest(const ENDamager& damager) override;
    void OnHit() override;

    ScheduleGripHold Grip;
    float Position[3];
    bool Hit;

protected:
    KVEnemy(std::int32_t layer, KVScheduleGrip* grip, const float position[3], float contactRadius,
            float hitRadius);

private:
    const float HitRadius;
};
