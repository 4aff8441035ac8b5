#include "game/effects/KVLight.h"

#include "platform/crt/Runtime.h"

namespace {

constexpr std::int32_t OwnLayer = 2;
constexpr std::int32_t FirstCell = 87;
constexpr std::int32_t LastCell = 91;
constexpr std::int32_t UpdatesPerCell = 16;
constexpr float Unplaced[3] = {0.0f, 0.0f, 1.0f};

}

// The vertical coordinate takes the first number, the horizontal the second.
KVLight::KVLight() : KVCellAnimation(OwnLayer, Unplaced, FirstCell, LastCell, UpdatesPerCell)
{
    Y = static_cast<float>(crt::rand()) / 32768.0f * 328.0f + 32.0f;
    X = static_cast<float>(crt::rand()) / 32768.0f * 518.0f + 32.0f;
}
