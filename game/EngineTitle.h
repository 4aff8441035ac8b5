/*
 * Declares the title scene, overriding TalEngine's Update, PostUpdate, Collide and Draw.
 */
#pragma once
#include "engine/TalEngine.h"

class EngineTitle : public TalEngine {
public:
    EngineTitle();
    void Update() override;
    void PostUpdate() override;
    void Collide() override;
    void Draw() override;
};
