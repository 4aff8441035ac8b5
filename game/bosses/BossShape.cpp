/*
 * Helpers the bosses share: finding a variant's row in a table, building, enabling, stepping and
 * deleting the guns of its slots, and the common tail of an update that moves the boss, sounds its
 * hits, then steps its guns or kills it.
 */
#include "game/bosses/BossShape.h"

#include "engine/TalWave.h"
#include "game/enemies/KVEnemy.h"

namespace {

constexpr std::int32_t DeathSound = 16;

}

const BossVariant* FindBossVariant(std::span<const BossVariant> variants, std::int32_t variant)
{
    for (const BossVariant& row : variants) {
        if (row.Variant == variant) {
            // The first matching row wins if a table repeats a variant.
            return &row;
        }
    }
    return nullptr;
}

void BuildBossGuns(const BossVariant* row, KVBGen* guns[BossGunSlots])
{
    if (row == nullptr) {
        return;
    }
    for (std::int32_t slot = 0; slot < BossGunSlots; ++slot) {
        const BossGunSlot& gun = row->Slots[slot];
        // A slot without a pattern is left as the caller set it; KVBoss value-initializes its
        // Guns, so such slots stay null.
        if (gun.Pattern != nullptr) {
            guns[slot] = new KVBGen(gun.Offset, gun.Pattern, gun.Kind, true);
        }
    }
}

void EnableBossGuns(KVBGen* const guns[BossGunSlots])
{
    for (std::int32_t slot = 0; slot < BossGunSlots; ++slot) {
        if (guns[slot] != nullptr) {
            guns[slot]->Enabled = true;
        }
    }
}

void StepBossGuns(KVBGen* const guns[BossGunSlots], const float position[3])
{
    for (std::int32_t slot = 0; slot < BossGunSlots; ++slot) {
        if (guns[slot] != nullptr) {
            // Boss guns are stepped from the boss's position with an angle of 0.
            guns[slot]->Step(position, 0.0f);
        }
    }
}

void DeleteBossGuns(KVBGen* const guns[BossGunSlots])
{
    for (std::int32_t slot = 0; slot < BossGunSlots; ++slot) {
        // Every slot is deleted, and deleting a null slot does nothing.
        delete guns[slot];
    }
}

void BossDeath(const float position[3], std::int32_t points)
{
    EnemyDeath(position, Bursts::Boss, points, DeathSound);
}

bool StepBoss(float position[3], const float velocity[3], bool hit, std::int32_t hp,
              KVBGen* const guns[BossGunSlots], std::int32_t points)
{
    for (int i = 0; i < 3; ++i)
        position[i] += velocity[i];
    if (hit)
        TalWave::PlayEffect(BossHitSound);
    // The guns fire only while hit points remain; the killing update moves the boss first, so the
    // burst appears at its new position.
    if (hp > 0) {
        StepBossGuns(guns, position);
        return true;
    }
    BossDeath(position, points);
    return false;
}
