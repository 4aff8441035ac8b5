#pragma once
#include "game/enemies/KVAirEnemy.h"
#include "game/enemies/KVBGen.h"

#include <cstdint>
#include <memory>

// Descends to a random height, circles there for 513 ticks firing, then climbs out unarmed.
class KVTuarebi : public KVAirEnemy {
public:
    enum : std::int32_t { Descend = 0, Circle = 1, Climb = 2 };

    KVTuarebi(KVScheduleGrip* grip, const float position[3]);

    float Velocity[3];
    float Target[3];
    float StopY;
    float Angle;
    float Turn;
    std::int32_t Step;
    std::int32_t Timer;
    std::unique_ptr<KVBGen> Gun;

protected:
    bool Move() override;
    void StepGuns() override;
};
