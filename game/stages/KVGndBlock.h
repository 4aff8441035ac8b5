#pragma once
#include "engine/TalBehave.h"

#include <cstdint>

// A ground tile or a crater: scrolls down with the ground and is gone below the screen.
class KVGndBlock : public TalBehave {
public:
    KVGndBlock(const float position[3], std::int32_t cell);
    bool Update() override;
    void Draw() override;

    float Position[3];
    std::int32_t Cell;
};
