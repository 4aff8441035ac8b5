#pragma once
#include "engine/TalEngine.h"

#include <cstdint>

// The scene of one stage, played or replayed as the attract-mode demo.
class EngineGame : public TalEngine {
public:
    explicit EngineGame(bool demo);
    void Update() override;
    void PostUpdate() override;
    void Collide() override;
    void Draw() override;

    std::int32_t TextureSlot;
};
