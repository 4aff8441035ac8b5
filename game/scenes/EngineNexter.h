#pragma once
#include "engine/TalEngine.h"

// The one-tick pause between two stages: it moves on to the next stage and starts it.
class EngineNexter : public TalEngine {
public:
    EngineNexter();
    void Update() override;
    void PostUpdate() override;
    void Collide() override;
    void Draw() override;
};
