#pragma once
#include "game/enemies/KVAirEnemy.h"
#include "game/enemies/KVBGen.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

// Large, 48 hit points: rises slowly from below the bottom edge, arms its three guns once on the
// screen and leaves at the top. Every update after a hit plays the hit sound.
class KVManta : public KVAirEnemy {
public:
    enum : std::int32_t { Rising = 0, Armed = 1 };
    enum : std::size_t { Centre = 0, LeftWing = 1, RightWing = 2 };

    KVManta(KVScheduleGrip* grip, const float position[3]);

    // Takes a hit point at every hit.
    bool HitTest(const ENDamager& damager) override;

    std::int32_t Step;
    std::int32_t HP;
    std::array<std::unique_ptr<KVBGen>, 3> Guns;

protected:
    bool Move() override;
    bool Dies() override;
    void StepGuns() override;
};
