/*
 * An air enemy driven by its AirEnemyClass: the constructor takes its radii and first cell from
 * the kind, and each Update moves it, then either kills it with the kind's burst, score and sound
 * or animates its cells and steps its guns.
 */
#include "game/KVAirEnemy.h"

#include "engine/TalSprite.h"

namespace {

constexpr std::int32_t OwnLayer = 5;

}

KVAirEnemy::KVAirEnemy(KVScheduleGrip* grip, const float position[3], const AirEnemyClass& kind)
    : KVEnemy(OwnLayer, grip, position, kind.ContactRadius, kind.HitRadius), Cell(kind.Cells.First),
      CellTimer(0), Kind(kind)
{
}

bool KVAirEnemy::Update()
{
    // A false Move removes the enemy with no burst or score.
    if (!Move())
        return false;
    if (Dies()) {
        EnemyDeath(Position, Kind.Burst, Kind.Score, Kind.DeathSound);
        return false;
    }
    AnimateCell(Kind.Cells, Cell, CellTimer);
    StepGuns();
    return true;
}

void KVAirEnemy::Draw()
{
    TalSprite::Instance->PutCell(Cell, Position[0], Position[1], Position[2], 2.0f, 0xFFFFFFFF);
}

bool KVAirEnemy::Dies()
{
    // Any hit kills it; there are no hit points.
    return Hit;
}

void KVAirEnemy::Follow(float velocity[3], const float target[3], float share) const
{
    // The velocity is a share of the distance still to go: a share of 0.25 with 40 to go gives 10.
    for (int i = 0; i < 3; ++i)
        velocity[i] = (target[i] - Position[i]) * share;
}

void KVAirEnemy::MoveBy(const float velocity[3])
{
    for (int i = 0; i < 3; ++i)
        Position[i] += velocity[i];
}
