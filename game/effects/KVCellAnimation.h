#pragma once
#include "engine/TalBehave.h"

#include <cstdint>

// A sprite that shows a run of cells, a fixed number of updates each, and removes itself after
// the last one: the muzzle flashes, the sparks of the player's shots and the title's sparkles.
class KVCellAnimation : public TalBehave {
public:
    bool Update() override;
    void Draw() override;

    float X;
    float Y;
    float Z;
    std::int32_t Cell;
    std::int32_t Counter;

protected:
    KVCellAnimation(std::int32_t layer, const float position[3], std::int32_t firstCell, std::int32_t lastCell,
                    std::int32_t updatesPerCell);

private:
    const std::int32_t LastCellOfRun;
    const std::int32_t UpdatesOfEachCell;
};
