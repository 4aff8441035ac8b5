#pragma once
#include "engine/ENDamager.h"
#include "engine/TalBehave.h"

#include <cstdint>

// An enemy bullet: flies straight through its run of cells, and goes when it leaves the field or
// at its update after touching the player. KVEShotA and KVEShotB differ only in their cells.
class KVEShot : public TalBehave, public ENDamager {
public:
    static constexpr std::int32_t OwnLayer = 11;
    static constexpr std::int32_t OwnSide = 1;
    static constexpr float HitRadius = 4.0f;
    static constexpr std::int32_t UpdatesPerCell = 6;

    bool Update() override;
    void Draw() override;
    void BeginCheck() override;
    void EndCheck() override;
    void OnHit() override;

    float Position[3];
    float Velocity[3];
    std::int32_t Cell;
    std::int32_t Counter;
    bool Hit;

protected:
    KVEShot(const float position[3], const float velocity[3], std::int32_t firstCell, std::int32_t lastCell);

private:
    const std::int32_t FirstCellOfRun;
    const std::int32_t LastCellOfRun;
};
