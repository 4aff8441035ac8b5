#pragma once
#include "engine/TalBehave.h"

#include <cstdint>

// One twinkling star of the background: it falls at its own speed and wraps to the top.
class KVStar : public TalBehave {
public:
    KVStar();
    bool Update() override;
    void Draw() override;

    float X;
    float Y;
    float Z;
    float Speed;
    std::int32_t BaseCell;
    std::int32_t Frame;
    std::int32_t Timer;
};
