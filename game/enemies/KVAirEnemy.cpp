/*
 * A generic air enemy driven by a table of class numbers. Update first moves it, and a false Move
 * removes it without scoring. If Dies reports death, EnemyDeath plays the class's burst, score and
 * sound, and the enemy is removed. Otherwise it animates its cells and steps its guns. MoveBy adds
 * one velocity to the position.
 */
#include "game/enemies/KVAirEnemy.h"

#include "engine/TalSprite.h"

namespace {

constexpr std::int32_t OwnLayer = 5;

}

KVAirEnemy::KVAirEnemy(KVScheduleGrip* grip, const float position[3], const AirEnemyClass& numbers)
    : KVEnemy(OwnLayer, grip, position, numbers.ContactRadius, numbers.HitRadius), Cell(numbers.Cells.First),
      CellTimer(0), Numbers(numbers)
{
}

bool KVAirEnemy::Update()
{
    if (!Move())
        return false;
    if (Dies()) {
        EnemyDeath(Position, Numbers.Burst, Numbers.Score, Numbers.DeathSound);
        return false;
    }
    AnimateCell(Numbers.Cells, Cell, CellTimer);
    StepGuns();
    return true;
}

void KVAirEnemy::Draw()
{
    TalSprite::Instance->PutCell(Cell, Position[0], Position[1], Position[2], 2.0f, 0xFFFFFFFF);
}

bool KVAirEnemy::Dies()
{
    // In this form, any hit recorded this tick kills.
    return Hit;
}

void KVAirEnemy::MoveBy(const float velocity[3])
{
    for (int i = 0; i < 3; ++i)
        Position[i] += velocity[i];
}
