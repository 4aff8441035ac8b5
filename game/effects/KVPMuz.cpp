/*
 * The player muzzle flash: cells 3..4 on layer 9, four updates each, so it ends on its 8th update.
 */
#include "game/effects/KVPMuz.h"

namespace {

constexpr std::int32_t OwnLayer = 9;
constexpr std::int32_t FirstCell = 3;
constexpr std::int32_t LastCell = 4;
constexpr std::int32_t UpdatesPerCell = 4;

}

KVPMuz::KVPMuz(const float position[3])
    : KVCellAnimation(OwnLayer, position, FirstCell, LastCell, UpdatesPerCell)
{
}
