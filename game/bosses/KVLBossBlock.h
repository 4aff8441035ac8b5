#pragma once
#include "engine/TalBehave.h"

#include <cstdint>

class KVLBossGrip;

// A piece of the fortress's structure, or the wreck of a turret, fixed at its offset from the
// fortress position.
class KVLBossBlock : public TalBehave {
public:
    KVLBossBlock(KVLBossGrip* grip, const float offset[3], std::int32_t cell);
    ~KVLBossBlock() override;

    bool Update() override;
    void Draw() override;

    KVLBossGrip* Grip;
    float Position[3];
    float Offset[3];
    std::int32_t Cell;
};
