/*
 * The enemy muzzle flash: cells 14..16 on layer 6, four updates each, so it ends on its 12th
 * update.
 */
#include "game/effects/KVEMuz.h"

namespace {

constexpr std::int32_t OwnLayer = 6;
constexpr std::int32_t FirstCell = 14;
constexpr std::int32_t LastCell = 16;
constexpr std::int32_t UpdatesPerCell = 4;

}

KVEMuz::KVEMuz(const float position[3])
    : KVCellAnimation(OwnLayer, position, FirstCell, LastCell, UpdatesPerCell)
{
}
