#pragma once
#include "game/enemies/KVAirEnemy.h"

#include <cstdint>

// Unarmed: rams down to the bottom, sweeps along it past the player, climbs and leaves toward the
// player's side.
class KVHeaven : public KVAirEnemy {
public:
    enum : std::int32_t { Down = 0, Across = 1, Up = 2, Away = 3 };

    KVHeaven(KVScheduleGrip* grip, const float position[3]);

    // +1 to the right, -1 to the left.
    float Direction;
    std::int32_t Step;

protected:
    bool Move() override;
    void StepGuns() override;
};
