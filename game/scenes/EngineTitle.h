#pragma once
#include "engine/TalEngine.h"

#include <cstdint>

// The title screen: the logo scrolls up, "PUSH START" blinks, and a start press begins a game,
// or a long enough wait begins the attract-mode demo.
class EngineTitle : public TalEngine {
public:
    EngineTitle();
    void Update() override;
    void PostUpdate() override;
    void Collide() override;
    void Draw() override;

    std::int32_t Phase;
    std::int32_t Count;
    float LogoY;
    std::int32_t StartStage;
    float StartRank;

    // The stage of the next demo, cycling 1, 2, 3 over the program's whole run.
    static std::int32_t DemoStage;
};
