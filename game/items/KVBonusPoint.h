#pragma once
#include "engine/TalBehave.h"

#include <cstdint>
#include <memory>

// The points of a collected bonus item, written right-aligned in six digits' room, drifting right
// and flashing red and yellow for 96 updates.
class KVBonusPoint : public TalBehave {
public:
    static constexpr std::int32_t OwnLayer = 10;
    static constexpr std::int32_t TextSize = 8;

    KVBonusPoint(const float position[3], std::int32_t points);

    bool Update() override;
    void Draw() override;

    float Position[3];
    std::int32_t Count;
    std::unique_ptr<char[]> Text;
};
