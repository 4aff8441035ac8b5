/*
 * A ground tile moves down one pixel per tick on layer 3, draws its sprite cell at its position,
 * and reports itself finished once it passes y 512.
 */
#include "game/stages/KVGndBlock.h"

#include "engine/TalSprite.h"

namespace {

constexpr std::int32_t OwnLayer = 3;
constexpr float ScrollSpeed = 1.0f;
constexpr float BottomLimit = 512.0f;

}

KVGndBlock::KVGndBlock(const float position[3], std::int32_t cell)
    : TalBehave(OwnLayer)
    , Position{position[0], position[1], position[2]}
    , Cell(cell)
{
}

bool KVGndBlock::Update()
{
    Position[1] += ScrollSpeed;
    // A block exactly at 512 still lives; it ends on the tick its y reaches 513.
    return Position[1] <= BottomLimit;
}

void KVGndBlock::Draw()
{
    TalSprite::Instance->PutCell(Cell, Position[0], Position[1], Position[2], 2.0f, 0xFFFFFFFF);
}
