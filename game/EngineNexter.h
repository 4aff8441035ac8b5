/*
 * Declares a scene overriding TalEngine's Update, PostUpdate, Collide and Draw.
 */
#pragma once
#include "engine/TalEngine.h"

class EngineNexter : public TalEngine {
public:
    EngineNexter();
    void Update() override;
    void PostUpdate() override;
    void Collide() override;
    void Draw() override;
};
