#pragma once
#include "engine/TalEngine.h"

#include <cstdint>

// The imitation of an arcade board's power-on check: screens of random characters, then the
// memory check lines, all of which say OK.
class EngineBoot : public TalEngine {
public:
    static constexpr std::int32_t LineCount = 30;
    static constexpr std::int32_t LineLength = 26;

    EngineBoot();
    void Update() override;
    void PostUpdate() override;
    void Collide() override;
    void Draw() override;

    std::int32_t Phase;
    std::int32_t Timer;
    std::int32_t Count;
    char Lines[LineCount][LineLength + 1];
};
