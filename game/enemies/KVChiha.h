#pragma once
#include "game/enemies/KVAirEnemy.h"
#include "game/enemies/KVBGen.h"

#include <cstdint>
#include <memory>

// Drops to a random height, then crosses the screen sideways, away from the half it came down in,
// firing three-way volleys.
class KVChiha : public KVAirEnemy {
public:
    enum : std::int32_t { Drop = 0, Cross = 1 };

    KVChiha(KVScheduleGrip* grip, const float position[3]);

    float Velocity[3];
    float Target[3];
    // The stop height during the drop, then the sideways direction, +1 or -1.
    float Goal;
    std::int32_t Step;
    std::unique_ptr<KVBGen> Gun;

protected:
    bool Move() override;
    void StepGuns() override;
};
