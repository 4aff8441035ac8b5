/*
 * Fixes the shot-A bullet's cells at 8 through 11 for KVEShot's cycle.
 */
#include "game/enemies/KVEShotA.h"

namespace {

constexpr std::int32_t FirstCell = 8;
constexpr std::int32_t LastCell = 11;

}

KVEShotA::KVEShotA(const float position[3], const float velocity[3])
    : KVEShot(position, velocity, FirstCell, LastCell)
{
}
