/*
 * Declares the game scene, which takes the demo flag at construction and uses texture slot 2 by
 * default.
 */
#pragma once
#include "engine/TalEngine.h"

#include <cstdint>

class EngineGame : public TalEngine {
public:
    explicit EngineGame(bool demo);
    void Update() override;
    void PostUpdate() override;
    void Collide() override;
    void Draw() override;

    std::int32_t TextureSlot = 2;
};
