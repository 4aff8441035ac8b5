#pragma once
#include "engine/TalBehave.h"

#include <cstdint>

// A sparkle of the title screen, at a random place in the upper field.
class KVLight : public TalBehave {
public:
    KVLight();
    bool Update() override;
    void Draw() override;

    float X;
    float Y;
    float Z;
    std::int32_t Cell;
    std::int32_t Counter;
};
