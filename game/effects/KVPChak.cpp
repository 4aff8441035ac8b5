/*
 * The player shot's spark: cells 5..7 on layer 8, four updates each, so it ends on its 12th
 * update.
 */
#include "game/effects/KVPChak.h"

namespace {

constexpr std::int32_t OwnLayer = 8;
constexpr std::int32_t FirstCell = 5;
constexpr std::int32_t LastCell = 7;
constexpr std::int32_t UpdatesPerCell = 4;

}

KVPChak::KVPChak(const float position[3])
    : KVCellAnimation(OwnLayer, position, FirstCell, LastCell, UpdatesPerCell)
{
}
