#pragma once
#include "engine/TalBehave.h"

// The far image of the fortress, 16 pixels a cell, drifting slowly up the screen under the ground
// from the start of the last stage.
class KVLBossShadow : public TalBehave {
public:
    KVLBossShadow();

    bool Update() override;
    void Draw() override;

    float Position[3];
};
