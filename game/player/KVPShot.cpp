/*
 * A player bullet. On construction it adds a reference and a live-shot count for its column to the
 * shared KVPlayerGrip, and its destructor takes both back, deleting the grip when no reference is
 * left. Each update it moves by its velocity. It ends when it leaves the field, or, in the update
 * after OnHit set Hit, it spawns a KVPChak spark, scores and ends. BeginCheck copies the position
 * into the damager's X, Y and Z before each collision pass.
 */
#include "game/player/KVPShot.h"

#include "engine/TalSprite.h"
#include "game/effects/KVPChak.h"
#include "game/player/KVPlayerGrip.h"
#include "game/state/GameState.h"

namespace {

constexpr std::int32_t ShotLayer = 8;
constexpr std::int32_t ShotSide = 0;
constexpr float HitRadius = 8.0f;
constexpr std::int32_t Cell = 2;
constexpr std::int32_t HitPoints = 10;

}

KVPShot::KVPShot(KVPlayerGrip* grip, std::int32_t column, const float position[3], const float velocity[3])
    : TalBehave(ShotLayer)
    , ENDamager(ShotSide)
    , Grip(grip)
    , Column(column)
    , Position{position[0], position[1], position[2]}
    , Velocity{velocity[0], velocity[1], velocity[2]}
    , Hit(false)
{
    // The reference keeps the grip alive for flying shots even after its launcher lets go of it.
    Grip->RefCount += 1;
    Grip->LiveShots[Column] += 1;
    // These are set here as well, so the damager has coordinates before its first BeginCheck.
    X = Position[0];
    Y = Position[1];
    Z = Position[2];
    Radius = HitRadius;
}

KVPShot::~KVPShot()
{
    Grip->LiveShots[Column] -= 1;
    Grip->RefCount -= 1;
    if (Grip->RefCount == 0)
        delete Grip;
}

bool KVPShot::Update()
{
    Position[0] += Velocity[0];
    Position[1] += Velocity[1];
    Position[2] += Velocity[2];
    // Off the field a shot is gone, even one that hit in the last pass.
    if (Position[1] < 0.0f || Position[0] < -8.0f || Position[0] > 648.0f)
        return false;
    // The spark appears at the position after this update's move.
    if (Hit) {
        new KVPChak(Position);
        GameState::Award(HitPoints);
        return false;
    }
    return true;
}

void KVPShot::Draw()
{
    TalSprite::Instance->PutCell(Cell, Position[0], Position[1], Position[2], 2.0f, 0xFFFFFFFF);
}

void KVPShot::BeginCheck()
{
    X = Position[0];
    Y = Position[1];
    Z = Position[2];
}

void KVPShot::EndCheck() {}

// Every enemy hit in one pass lands here; the flag makes them score once.
void KVPShot::OnHit()
{
    Hit = true;
}
