/*
 * Declares the boot scene, overriding TalEngine's Update, PostUpdate, Collide and Draw.
 */
#pragma once
#include "engine/TalEngine.h"

class EngineBoot : public TalEngine {
public:
    EngineBoot();
    void Update() override;
    void PostUpdate() override;
    void Collide() override;
    void Draw() override;
};
