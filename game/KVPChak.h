#pragma once
#include "engine/TalBehave.h"

#include <cstdint>

// The spark a player shot leaves where it hit.
class KVPChak : public TalBehave {
public:
    explicit KVPChak(const float position[3]);
    bool Update() override;
    void Draw() override;

    float X;
    float Y;
    float Z;
    std::int32_t Cell;
    std::int32_t Counter;
};
