/*
 * An enemy bullet moves straight by its velocity each update, is dropped outside the field's 8
 * pixel margin and steps its cell every 6 updates. On the collision side, BeginCheck copies the
 * position into the damager coordinates before a pass, OnHit sets Hit and the next Update removes
 * the bullet.
 */
#include "game/enemies/KVEShot.h"

#include "engine/TalSprite.h"

KVEShot::KVEShot(const float position[3], const float velocity[3], std::int32_t firstCell, std::int32_t lastCell)
    : TalBehave(OwnLayer)
    , ENDamager(OwnSide)
    , Position{position[0], position[1], position[2]}
    , Velocity{velocity[0], velocity[1], velocity[2]}
    , Cell(firstCell)
    , Counter(0)
    , Hit(false)
    , FirstCellOfRun(firstCell)
    , LastCellOfRun(lastCell)
{
    // The damager coordinates are set here, so they are valid before the first BeginCheck.
    X = Position[0];
    Y = Position[1];
    Z = Position[2];
    Radius = HitRadius;
}

bool KVEShot::Update()
{
    // A bullet that touched the player goes where the touch was.
    if (Hit)
        return false;
    Position[0] += Velocity[0];
    Position[1] += Velocity[1];
    Position[2] += Velocity[2];
    if (Position[0] < -8.0f || Position[0] > 648.0f || Position[1] < -8.0f || Position[1] > 488.0f)
        return false;
    Counter += 1;
    // KVEShotA shows cells 8, 9, 10 and 11 for 6 updates each, so a full cycle takes 24 updates.
    if (Counter >= UpdatesPerCell) {
        Cell += 1;
        if (Cell > LastCellOfRun)
            Cell = FirstCellOfRun;
        Counter = 0;
    }
    return true;
}

void KVEShot::Draw()
{
    TalSprite::Instance->PutCell(Cell, Position[0], Position[1], Position[2], 2.0f, 0xFFFFFFFF);
}

void KVEShot::BeginCheck()
{
    X = Position[0];
    Y = Position[1];
    Z = Position[2];
}

void KVEShot::EndCheck() {}

void KVEShot::OnHit()
{
    Hit = true;
}
