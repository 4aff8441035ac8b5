#pragma once
#include "game/bosses/BossShape.h"
#include "game/enemies/KVEnemy.h"

#include <cstdint>

// The boss of the first three stages (variants 64, 65, 66): glides in toward (320, 120), then sways
// from side to side, drifting down and climbing back.
class KVBoss : public KVEnemy {
public:
    KVBoss(KVScheduleGrip* grip, const float position[3], std::int32_t variant);
    ~KVBoss() override;

    bool Update() override;
    void Draw() override;
    bool HitTest(const ENDamager& damager) override;

    static constexpr std::int32_t StartApproach = 0;
    static constexpr std::int32_t Approach = 1;
    static constexpr std::int32_t SwayStep = 2;

    float Velocity[3];
    float Target[3];
    float Phase;
    float Sway;
    std::int32_t Step;
    std::int32_t Timer;
    std::int32_t HP;
    std::int32_t Variant;
    KVBGen* Guns[BossGunSlots];

private:
    void Move();
};
