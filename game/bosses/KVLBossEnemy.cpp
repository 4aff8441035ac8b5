/*
 * A fortress turret that holds a reference on the fortress handle and sits at its fixed offset
 * from the handle's position. Its kind selects hit points, score, gun pattern and volley from two
 * fixed kinds. The gun is enabled on the first update that finds the handle armed. When HP reaches
 * zero it scores and sounds, leaves a wreck block at the same offset on the same handle, bursts,
 * and returns false.
 */
#include "game/bosses/KVLBossEnemy.h"

#include "engine/TalSprite.h"
#include "engine/TalWave.h"
#include "game/bosses/KVLBossBlock.h"
#include "game/bosses/KVLBossGrip.h"
#include "game/effects/KVBaku.h"
#include "game/enemies/KVBGen.h"
#include "game/enemies/KVEnemy.h"
#include "game/state/GameState.h"

namespace {

constexpr std::int32_t OwnLayer = 3;
constexpr std::int32_t OwnSide = 1;
constexpr std::int32_t HitSound = 13;
constexpr std::int32_t DeathSound = 16;
constexpr std::int32_t WreckCell = 71;

constexpr float GunOffset[3] = {0.0f, 0.0f, 0.0f};

struct TurretKind {
    std::int32_t HP;
    std::int32_t Score;
    const GunPattern* Pattern;
    std::int32_t Volley;
};

constexpr TurretKind Kind78{12, 4000, KVLBossEnemy78Pattern, GunAimedA};
constexpr TurretKind Kind79{20, 6000, KVLBossEnemy79Pattern, GunAimedB3};

const TurretKind& KindOf(std::int32_t kind)
{
    // Any kind other than 79 gets kind 78's numbers.
    return kind == 79 ? Kind79 : Kind78;
}

}

KVLBossEnemy::KVLBossEnemy(KVLBossGrip* grip, const float offset[3], std::int32_t kind)
    : TalBehave(OwnLayer), ENDamaged(OwnSide), Grip(grip), Position{}, Offset{offset[0], offset[1], offset[2]},
      Kind(kind), Started(0), HP(KindOf(kind).HP), Hit(false), Score(KindOf(kind).Score), HitRadius(40.0f),
      Gun(new KVBGen(GunOffset, KindOf(kind).Pattern, KindOf(kind).Volley, true))
{
    // The reference is taken before the first Place and balanced by Release in the destructor.
    Grip->Take();
    Grip->Place(Offset, Position);
}

KVLBossEnemy::~KVLBossEnemy()
{
    delete Gun;
    Grip->Release();
}

bool KVLBossEnemy::Update()
{
    // Started latches, so the gun is enabled only once.
    if (Started == 0 && Grip->Armed) {
        Gun->Enabled = true;
        Started = 1;
    }
    Grip->Place(Offset, Position);
    if (Hit) {
        TalWave::PlayEffect(HitSound);
    }
    if (HP > 0) {
        Gun->Step(Position, 0.0f);
        return true;
    }
    GameState::Award(Score);
    TalWave::PlayEffect(DeathSound);
    // The wreck's constructor takes its own handle reference, so the handle stays counted for the
    // wreck after this turret's destructor releases its own.
    new KVLBossBlock(Grip, Offset, WreckCell);
    KVBaku::Burst(Position, Bursts::LBossEnemy);
    return false;
}

void KVLBossEnemy::Draw()
{
    if (NearScreen(Position)) {
        // The kind number doubles as the sprite cell, so kinds 78 and 79 draw cells 78 and 79.
        TalSprite::Instance->PutCell(Kind, Position[0], Position[1], Position[2], 2.0f, 0xFFFFFFFF);
    }
}

void KVLBossEnemy::BeginCheck()
{
    Hit = false;
}

void KVLBossEnemy::EndCheck()
{
}

// Every touching shot is spent, but the turret loses hit points only while the fortress is armed.
bool KVLBossEnemy::HitTest(const ENDamager& damager)
{
    if (!EnemyHitTest(Position, HitRadius, damager)) {
        return false;
    }
    Hit = true;
    if (Grip->Armed) {
        HP -= 1;
    }
    return true;
}
