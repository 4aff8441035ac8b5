/*
 * A title-screen sparkle that steps through cells 87 to 91, 16 updates each, and ends itself when
 * it runs past the last cell.
 */
#include "game/KVLight.h"

#include "engine/TalSprite.h"
#include "platform/crt/Runtime.h"

namespace {

constexpr std::int32_t OwnLayer = 2;
constexpr std::int32_t FirstCell = 87;
constexpr std::int32_t LastCell = 91;
constexpr std::int32_t UpdatesPerCell = 16;

}

// The vertical coordinate takes the first number, the horizontal the second.
KVLight::KVLight() : TalBehave(OwnLayer)
{
    // The second operand and offset put Y in 32 to 360 and X in 32 to 550.
    Y = static_cast<float>(crt::rand()) / 32768.0f * 328.0f + 32.0f;
    X = static_cast<float>(crt::rand()) / 32768.0f * 518.0f + 32.0f;
    Z = 1.0f;
    Cell = FirstCell;
    Counter = 0;
}

bool KVLight::Update()
{
    Counter += 1;
    if (Counter >= UpdatesPerCell) {
        Cell += 1;
        if (Cell > LastCell) {
            // Cell 92 would follow 91, so the 80th update returns false and the sparkle is
            // removed.
            return false;
        }
        Counter = 0;
    }
    return true;
}

void KVLight::Draw()
{
    TalSprite::Instance->PutCell(Cell, X, Y, Z, 2.0f, 0xFFFFFFFF);
}
