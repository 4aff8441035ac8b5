/*
 * Each update moves the item by its velocity, with gravity capped at a falling speed, and steps
 * its animation. While the ship is vulnerable, the item is also pulled toward the ship and
 * collected on contact. Collection adds one to GameState::Chain, awards BonusPoints of the new
 * chain, spawns a KVBonusPoint label, raises the rank and plays a sound. Sinking below the bottom
 * resets the chain and lowers the rank. Update returns false in both of those cases and true
 * otherwise.
 */
#include "game/items/KVBonus.h"

#include "engine/TalSprite.h"
#include "engine/TalWave.h"
#include "game/items/KVBonusPoint.h"
#include "game/state/GameState.h"
#include "platform/d3d8/D3DX8.h"

#include <cmath>

namespace {

constexpr std::int32_t FirstCell = 17;
constexpr std::int32_t LastCell = 18;
constexpr std::int32_t UpdatesPerCell = 4;
constexpr float PopSpeed = -2.0f;
constexpr float Gravity = 0.03125f;
constexpr float FallLimit = 2.5f;
constexpr float LostBelow = 496.0f;
// Squared distances: pulled between 32 and 128 pixels, collected within 64.
constexpr float PullNear = 1024.0f;
constexpr float PullFar = 16384.0f;
constexpr float CollectWithin = 4096.0f;
constexpr float PullStrength = 32.0f;
constexpr float RankGain = 0.004f;
constexpr float RankLoss = 0.002f;
constexpr std::int32_t CollectSound = 17;

}

KVBonus::KVBonus(const float position[3])
    : TalBehave(OwnLayer)
    , Position{position[0], position[1], position[2]}
    , Velocity{0.0f, PopSpeed, 0.0f}
    , Cell(FirstCell)
    , Counter(0)
{
}

bool KVBonus::MeetShip()
{
    const float* ship = GameState::PlayerPos;
    D3DXVECTOR3 d{ship[0] - Position[0], ship[1] - Position[1], ship[2] - Position[2]};
    const float q = d.x * d.x + d.y * d.y + d.z * d.z;
    // The pull works only in the ring between 32 and 128 pixels, with both bounds exclusive.
    // Inside 32 pixels the item is already within collection range.
    if (PullNear < q && q < PullFar) {
        D3DXVECTOR3 u;
        D3DXVec3Normalize(&u, &d);
        // k is PullStrength divided by the distance, so the pull fades with distance: it is 0.5 at
        // 64 pixels and 0.25 at 128. It adds to the velocity every update, so the item speeds up
        // as it closes.
        const float k = (1.0f / std::sqrt(q)) * PullStrength;
        Velocity[0] += k * u.x;
        Velocity[1] += k * u.y;
        Velocity[2] += k * u.z;
    }
    // The collection test uses the distance measured before this update's pull, so the item is
    // collected when it starts the update within 64 pixels.
    if (!(q < CollectWithin))
        return false;
    // The chain grows before the points are looked up. The first item scores BonusPoints(1) = 100,
    // and the tenth scores 1000 * 10 - 9000 = 1000.
    GameState::Chain += 1;
    const std::int32_t points = BonusPoints(GameState::Chain);
    GameState::Award(points);
    new KVBonusPoint(Position, points);
    GameState::Rank += RankGain;
    TalWave::PlayEffect(CollectSound);
    return true;
}

bool KVBonus::Update()
{
    // While the ship cannot be hurt it neither pulls nor collects.
    if (GameState::PlayerVulnerable && MeetShip())
        return false;
    // Gravity and movement run only for an item that was not collected this update.
    Velocity[1] += Gravity;
    if (Velocity[1] > FallLimit)
        Velocity[1] = FallLimit;
    Position[0] += Velocity[0];
    Position[1] += Velocity[1];
    Position[2] += Velocity[2];
    if (Position[1] > LostBelow) {
        GameState::Chain = 0;
        GameState::LowerRank(RankLoss);
        return false;
    }
    // The cell alternates between 17 and 18, changing every 4 updates.
    Counter += 1;
    if (Counter >= UpdatesPerCell) {
        Cell += 1;
        if (Cell > LastCell)
            Cell = FirstCell;
        Counter = 0;
    }
    return true;
}

void KVBonus::Draw()
{
    TalSprite::Instance->PutCell(Cell, Position[0], Position[1], Position[2], 2.0f, 0xFFFFFFFF);
}
