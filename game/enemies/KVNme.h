#pragma once
#include "game/enemies/KVAirEnemy.h"
#include "game/enemies/KVBGen.h"

#include <cstdint>
#include <memory>

// Dives from the top drifting more and more sideways, turns back at mid-screen with its gun on and
// climbs out.
class KVNme : public KVAirEnemy {
public:
    enum : std::int32_t { Dive = 0, Climb = 1 };

    KVNme(KVScheduleGrip* grip, const float position[3]);

    float Velocity[3];
    std::int32_t Step;
    bool FromLeft;
    std::unique_ptr<KVBGen> Gun;

protected:
    bool Move() override;
    void StepGuns() override;
};
