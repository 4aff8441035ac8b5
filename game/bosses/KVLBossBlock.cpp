/*
 * A static fortress part that holds a reference on the shared handle; each tick it re-places
 * itself at the handle position plus its fixed offset, and is drawn only near the screen.
 */
#include "game/bosses/KVLBossBlock.h"

#include "engine/TalSprite.h"
#include "game/bosses/KVLBossGrip.h"

namespace {

constexpr std::int32_t OwnLayer = 3;

}

KVLBossBlock::KVLBossBlock(KVLBossGrip* grip, const float offset[3], std::int32_t cell)
    : TalBehave(OwnLayer), Grip(grip), Position{}, Offset{offset[0], offset[1], offset[2]}, Cell(cell)
{
    // The reference is taken before the first Place; the destructor's Release balances it.
    Grip->Take();
    Grip->Place(Offset, Position);
}

KVLBossBlock::~KVLBossBlock()
{
    Grip->Release();
}

bool KVLBossBlock::Update()
{
    Grip->Place(Offset, Position);
    return true;
}

void KVLBossBlock::Draw()
{
    if (NearScreen(Position)) {
        TalSprite::Instance->PutCell(Cell, Position[0], Position[1], Position[2], 2.0f, 0xFFFFFFFF);
    }
}
