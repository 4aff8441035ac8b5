/*
 * The shared base of the short effects. It shows cells first..last, each for a fixed number of
 * updates, and returns false when it steps past the last. With cells 14..16 at 4 updates each,
 * cells change on updates 4 and 8, and it returns false on update 12.
 */
#include "game/effects/KVCellAnimation.h"

#include "engine/TalSprite.h"

KVCellAnimation::KVCellAnimation(std::int32_t layer, const float position[3], std::int32_t firstCell,
                                 std::int32_t lastCell, std::int32_t updatesPerCell)
    : TalBehave(layer), X(position[0]), Y(position[1]), Z(position[2]), Cell(firstCell), Counter(0),
      LastCellOfRun(lastCell), UpdatesOfEachCell(updatesPerCell)
{
}

bool KVCellAnimation::Update()
{
    Counter += 1;
    if (Counter >= UpdatesOfEachCell) {
        Cell += 1;
        if (Cell > LastCellOfRun)
            return false;
        Counter = 0;
    }
    return true;
}

void KVCellAnimation::Draw()
{
    TalSprite::Instance->PutCell(Cell, X, Y, Z, 2.0f, 0xFFFFFFFF);
}
