#pragma once
#include "engine/TalBehave.h"

#include <cstdint>

// The muzzle flash of an enemy gun's volley.
class KVEMuz : public TalBehave {
public:
    explicit KVEMuz(const float position[3]);
    bool Update() override;
    void Draw() override;

    float X;
    float Y;
    float Z;
    std::int32_t Cell;
    std::int32_t Counter;
};
