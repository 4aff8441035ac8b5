/*
 * Fixes the shot-B bullet's cells at 12 and 13 for KVEShot's cycle.
 */
#include "game/enemies/KVEShotB.h"

namespace {

constexpr std::int32_t FirstCell = 12;
constexpr std::int32_t LastCell = 13;

}

KVEShotB::KVEShotB(const float position[3], const float velocity[3])
    : KVEShot(position, velocity, FirstCell, LastCell)
{
}
