#pragma once
#include "game/enemies/KVBGen.h"

#include <cstdint>
#include <span>

// What KVBoss, KVBoss2 and KVBoss3 share: their hit and contact radius, their gun slots by variant
// and their death.

constexpr float BossRadius = 56.0f;
// Each hit that a boss survives or not sounds this effect.
constexpr std::int32_t BossHitSound = 13;
constexpr std::int32_t BossGunSlots = 4;

// A gun of a boss variant; a slot without a pattern stays empty.
struct BossGunSlot {
    float Offset[3];
    const GunPattern* Pattern;
    std::int32_t Kind;
};

struct BossVariant {
    std::int32_t Variant;
    std::int32_t HP;
    BossGunSlot Slots[BossGunSlots];
};

// The row of `variant`, or null for a variant the table does not know.
const BossVariant* FindBossVariant(std::span<const BossVariant> variants, std::int32_t variant);
// Builds the restricted guns of the row's slots, in slot order; no row leaves every slot empty.
void BuildBossGuns(const BossVariant* row, KVBGen* guns[BossGunSlots]);
void EnableBossGuns(KVBGen* const guns[BossGunSlots]);
void StepBossGuns(KVBGen* const guns[BossGunSlots], const float position[3]);
void DeleteBossGuns(KVBGen* const guns[BossGunSlots]);

// The burst, the award (which may grant an extra life) and the death sound.
void BossDeath(const float position[3], std::int32_t points);

// The rest of an update of a boss that flies by its velocity and fires from its gun slots, after its
// move: the step, the hit sound, then the guns while it has hit points, else its death. False when
// it died.
bool StepBoss(float position[3], const float velocity[3], bool hit, std::int32_t hp,
              KVBGen* const guns[BossGunSlots], std::int32_t points);
