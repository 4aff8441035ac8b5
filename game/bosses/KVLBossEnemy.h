#pragma once
#include "engine/ENDamaged.h"
#include "engine/TalBehave.h"

#include <cstdint>

class KVBGen;
class KVLBossGrip;

// A fortress turret of kind 78 or 79 (also its sprite cell), fixed at its offset from the fortress
// position; destroyed, it scores and leaves a wreck block in its place.
class KVLBossEnemy : public TalBehave, public ENDamaged {
public:
    KVLBossEnemy(KVLBossGrip* grip, const float offset[3], std::int32_t kind);
    ~KVLBossEnemy() override;

    bool Update() override;
    void Draw() override;
    void BeginCheck() override;
    void EndCheck() override;
    bool HitTest(const ENDamager& damager) override;

    KVLBossGrip* Grip;
    float Position[3];
    float Offset[3];
    std::int32_t Kind;
    std::int32_t Started;
    std::int32_t HP;
    bool Hit;
    std::int32_t Score;
    float HitRadius;
    KVBGen* Gun;
};
