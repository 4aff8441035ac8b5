#pragma once
#include "game/enemies/KVEnemy.h"

#include <cstdint>

// The numbers that set one kind of air enemy apart.
struct AirEnemyClass {
    std::int32_t Score;
    float ContactRadius;
    float HitRadius;
    BurstShape Burst;
    std::int32_t DeathSound;
    CellRun Cells;
};

// An air enemy in layer 5. Each update runs the kind's motion (which may leave the field, quietly),
// then the death test (burst, score, sound), then the cell animation and the guns.
class KVAirEnemy : public KVEnemy {
public:
    bool Update() final;
    void Draw() override;

    std::int32_t Cell;
    std::int32_t CellTimer;

protected:
    KVAirEnemy(KVScheduleGrip* grip, const float position[3], const AirEnemyClass& numbers);

    // This tick's motion; false once the enemy has left the field.
    virtual bool Move() = 0;
    // Whether the last collision pass has destroyed the enemy.
    virtual bool Dies();
    virtual void StepGuns() = 0;

    // Position += velocity, component by component.
    void MoveBy(const float velocity[3]);

private:
    const AirEnemyClass& Numbers;
};
