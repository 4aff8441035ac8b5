#pragma once
#include "game/bosses/BossShape.h"
#include "game/enemies/KVEnemy.h"

#include <cstdint>

// A unit of the fifth stage's boss rush (variants 64..67): darts from one random point to the next,
// closing Speed/128 of the gap each tick.
class KVBoss3 : public KVEnemy {
public:
    KVBoss3(KVScheduleGrip* grip, const float position[3], std::int32_t variant, float speed);
    ~KVBoss3() override;

    bool Update() override;
    void Draw() override;
    bool HitTest(const ENDamager& damager) override;

    static constexpr std::int32_t PickTarget = 0;
    static constexpr std::int32_t MoveToTarget = 1;

    float Velocity[3];
    float Target[3];
    std::int32_t Step;
    float Budget;
    float Speed;
    std::int32_t HP;
    std::int32_t Variant;
    KVBGen* Guns[BossGunSlots];

private:
    void Move();
};
