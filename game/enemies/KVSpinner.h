#pragma once
#include "game/enemies/KVAirEnemy.h"
#include "game/enemies/KVBGen.h"

#include <cstdint>
#include <memory>

// Eases toward a point near the top, then every 81 ticks toward a new point drawn around the
// player's x, firing; after the twelfth new point it falls out at the bottom.
class KVSpinner : public KVAirEnemy {
public:
    enum : std::int32_t { Start = 0, Hover = 1, Fall = 2 };

    KVSpinner(KVScheduleGrip* grip, const float position[3]);

    float Velocity[3];
    float Target[3];
    std::int32_t Step;
    std::int32_t Timer;
    std::int32_t TargetCount;
    std::unique_ptr<KVBGen> Gun;

protected:
    bool Move() override;
    void StepGuns() override;
};
