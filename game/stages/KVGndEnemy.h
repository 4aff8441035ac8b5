#pragma once
#include "engine/ENDamaged.h"
#include "engine/TalBehave.h"

#include <cstdint>

class KVBGen;

// A ground target: scrolls with the ground, fires from up to two guns and, shot down, scores,
// leaves a crater and bursts. It can be hit but never harms the ship by touch, and no stage
// script waits for it.
class KVGndEnemy : public TalBehave, public ENDamaged {
public:
    static constexpr std::int32_t GunCount = 2;

    // kind is one of the ground target kinds 31..35 and 40; it is also the sprite cell drawn.
    KVGndEnemy(const float position[3], std::int32_t kind);
    ~KVGndEnemy() override;

    bool Update() override;
    void Draw() override;
    void BeginCheck() override;
    void EndCheck() override;
    bool HitTest(const ENDamager& damager) override;

    float Position[3];
    std::int32_t Kind;
    std::int32_t HP;
    bool Hit;
    std::int32_t Score;
    float HitRadius;
    KVBGen* Guns[GunCount];
};
