/*
 * A ground target takes its numbers from a per-kind table: the constructor copies hit points,
 * score and hit radius and builds a gun generator for each armed slot. Each tick Update scrolls it
 * with the ground, steps its guns while it has hit points, and on the tick they run out awards the
 * score, lays a crater block, sometimes a bonus, and a burst. A collision pass clears the hit flag
 * in BeginCheck, then HitTest takes one point per damager that reaches it; Update plays the hit
 * sound while the flag is set.
 */
#include "game/stages/KVGndEnemy.h"

#include "engine/TalSprite.h"
#include "engine/TalWave.h"
#include "game/effects/KVBaku.h"
#include "game/enemies/KVBGen.h"
#include "game/enemies/KVEnemy.h"
#include "game/items/KVBonus.h"
#include "game/stages/KVGndBlock.h"
#include "game/state/GameState.h"

#include <array>

namespace {

constexpr std::int32_t OwnLayer = 3;
constexpr std::int32_t OwnSide = 1;
constexpr float ScrollSpeed = 1.0f;
constexpr float BottomLimit = 512.0f;
constexpr std::int32_t HitSound = 13;
constexpr std::int32_t DeathSound = 16;

// One gun slot: its offset from the target, the bullet pattern and the gun kind handed to the
// generator.
struct GroundGun {
    float Offset[3];
    const GunPattern* Pattern;  // null: no gun in this slot
    std::int32_t GunKind;
};

// Kind is both the lookup key and the drawn cell; Crater is the block cell laid where the target
// dies.
struct GroundKind {
    std::int32_t Kind;
    std::int32_t HP;
    std::int32_t Score;
    float HitRadius;
    GroundGun Guns[KVGndEnemy::GunCount];
    bool ReleasesBonus;
    std::int32_t Crater;
    BurstShape Burst;
};

constexpr GroundGun NoGun{{0.0f, 0.0f, 0.0f}, nullptr, 0};

// Kind 32 carries two guns offset diagonally, kind 35 is unarmed but releases a bonus, and kind
// 40, laid four to a cell, has one hit point, half the radius and crater cell 41.
constexpr std::array<GroundKind, 6> GroundEnemyKind = {{
    {31, 4, 400, 40.0f, {{{0.0f, 0.0f, 0.0f}, KVGndEnemy31Pattern, GunAimedA}, NoGun}, false, 30, Bursts::GroundLarge},
    {32, 5, 500, 40.0f,
     {{{-8.0f, -8.0f, 0.0f}, KVGndEnemy32LeftPattern, GunAimedA},
      {{8.0f, 8.0f, 0.0f}, KVGndEnemy32RightPattern, GunAimedB}},
     false, 30, Bursts::GroundLarge},
    {33, 6, 600, 40.0f, {{{0.0f, 0.0f, 0.0f}, KVGndEnemy33Pattern, GunAimedB}, NoGun}, false, 30, Bursts::GroundLarge},
    {34, 8, 1000, 40.0f, {{{0.0f, 0.0f, 0.0f}, KVGndEnemy34Pattern, GunAimedB3}, NoGun}, false, 30, Bursts::GroundLarge},
    {35, 4, 500, 40.0f, {NoGun, NoGun}, true, 30, Bursts::GroundLarge},
    {40, 1, 100, 20.0f, {NoGun, NoGun}, false, 41, Bursts::GroundSmall},
}};

// Only the kinds above are ever laid; any other kind gets the numbers of the small target, unarmed
// and worth nothing.
constexpr GroundKind UnknownKind{0, 1, 0, 20.0f, {NoGun, NoGun}, false, 41, Bursts::GroundSmall};

// Linear search over the six entries; it returns a reference to static data, so callers may keep
// it.
const GroundKind& KindOf(std::int32_t kind)
{
    for (const GroundKind& entry : GroundEnemyKind)
        if (entry.Kind == kind)
            return entry;
    return UnknownKind;
}

}

KVGndEnemy::KVGndEnemy(const float position[3], std::int32_t kind)
    : TalBehave(OwnLayer)
    , ENDamaged(OwnSide)
    , Position{position[0], position[1], position[2]}
    , Kind(kind)
    , Hit(false)
    , Guns{nullptr, nullptr}
{
    // The hit points are copied, so HitTest lowers the target's own count and never the table.
    const GroundKind& entry = KindOf(kind);
    HP = entry.HP;
    Score = entry.Score;
    HitRadius = entry.HitRadius;
    for (std::int32_t i = 0; i < GunCount; ++i) {
        const GroundGun& gun = entry.Guns[i];
        // An empty slot keeps its null pointer, which Update skips and the destructor deletes
        // harmlessly.
        if (gun.Pattern == nullptr)
            continue;
        // The target owns its guns; each one lives until the destructor deletes it.
        Guns[i] = new KVBGen(gun.Offset, gun.Pattern, gun.GunKind, true);
        Guns[i]->Enabled = true;
    }
}

KVGndEnemy::~KVGndEnemy()
{
    for (KVBGen* gun : Guns)
        delete gun;
}

// A target that scrolls off the bottom goes quietly, even on the tick its hit points run out.
bool KVGndEnemy::Update()
{
    // Example: a target at y 512 moves to 513 and goes this tick without scoring.
    Position[1] += ScrollSpeed;
    if (Position[1] > BottomLimit)
        return false;
    if (Hit)
        TalWave::PlayEffect(HitSound);
    // While it has hit points, the guns fire from its current position, so their shots follow it
    // as it scrolls.
    if (HP > 0) {
        for (KVBGen* gun : Guns)
            if (gun != nullptr)
                gun->Step(Position, 0.0f);
        return true;
    }
    // Several damagers in one pass can drive HP below zero, and that still counts as a single
    // death.
    const GroundKind& entry = KindOf(Kind);
    GameState::Award(Score);
    TalWave::PlayEffect(DeathSound);
    if (entry.ReleasesBonus)
        new KVBonus(Position);
    // The crater is a plain block laid at the same spot, so it goes on scrolling from where the
    // target died.
    new KVGndBlock(Position, entry.Crater);
    KVBaku::Burst(Position, entry.Burst);
    return false;
}

void KVGndEnemy::Draw()
{
    TalSprite::Instance->PutCell(Kind, Position[0], Position[1], Position[2], 2.0f, 0xFFFFFFFF);
}

void KVGndEnemy::BeginCheck()
{
    // Cleared before each collision pass, so the hit sound only plays for hits from the latest
    // pass.
    Hit = false;
}

void KVGndEnemy::EndCheck() {}

// Every damager that reaches the target in one pass costs it a hit point.
bool KVGndEnemy::HitTest(const ENDamager& damager)
{
    // A miss leaves both Hit and HP untouched.
    if (!EnemyHitTest(Position, HitRadius, damager))
        return false;
    Hit = true;
    HP -= 1;
    return true;
}
