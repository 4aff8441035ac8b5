#pragma once
#include "engine/TalBehave.h"

#include <cstdint>

// The muzzle flash of a new player shot.
class KVPMuz : public TalBehave {
public:
    explicit KVPMuz(const float position[3]);
    bool Update() override;
    void Draw() override;

    float X;
    float Y;
    float Z;
    std::int32_t Cell;
    std::int32_t Counter;
};
