/*
 * The player's muzzle flash at a fixed point, drawn on layer 9: cells 3 and 4 for four updates
 * each, and the eighth update returns false to end it.
 */
#include "game/KVPMuz.h"

#include "engine/TalSprite.h"

namespace {

constexpr std::int32_t OwnLayer = 9;
constexpr std::int32_t FirstCell = 3;
constexpr std::int32_t LastCell = 4;
constexpr std::int32_t UpdatesPerCell = 4;

}

KVPMuz::KVPMuz(const float position[3])
    : TalBehave(OwnLayer), X(position[0]), Y(position[1]), Z(position[2]), Cell(FirstCell), Counter(0)
{
}

bool KVPMuz::Update()
{
    Counter += 1;
    if (Counter >= UpdatesPerCell) {
        Cell += 1;
        if (Cell > LastCell) {
            return false;
        }
        Counter = 0;
    }
    return true;
}

void KVPMuz::Draw()
{
    TalSprite::Instance->PutCell(Cell, X, Y, Z, 2.0f, 0xFFFFFFFF);
}
