#pragma once
#include "engine/TalBehave.h"

#include <cstdint>

// The points of the bonus item that brings the chain to `chain`.
constexpr std::int32_t BonusPoints(std::int32_t chain)
{
    if (chain <= 9)
        return 100 * chain;
    if (chain <= 18)
        return 1000 * chain - 9000;
    return 10000;
}

// A bonus item: pops up, falls back, is pulled toward the ship when it comes near and collected at
// its touch, which lengthens the chain and raises the rank; one lost at the bottom breaks the chain
// and lowers the rank. It finds the ship by distance, not through the collision pass.
class KVBonus : public TalBehave {
public:
    static constexpr std::int32_t OwnLayer = 6;

    explicit KVBonus(const float position[3]);

    bool Update() override;
    void Draw() override;

    float Position[3];
    float Velocity[3];
    std::int32_t Cell;
    std::int32_t Counter;

private:
    // True when the ship collected the item in this update.
    bool MeetShip();
};
