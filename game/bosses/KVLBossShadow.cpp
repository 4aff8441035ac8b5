/*
 * Draws the fortress layout as a small far image, walking the same grid as the core but at 16
 * pixels a cell and mapping each code to a far cell. It starts at y = 640 and rises 0.125 pixels a
 * tick. It returns false on tick 6401, when y first drops below -160.
 */
#include "game/bosses/KVLBossShadow.h"

#include "engine/TalSprite.h"
#include "game/bosses/FortressLayout.h"

#include <cstdint>

namespace {

constexpr std::int32_t OwnLayer = 12;
constexpr float CellSize = 16.0f;

// The far-image cell of a layout code, or 0 for none.
constexpr std::int32_t FarCells[] = {0, 81, 81, 81, 81, 81, 83, 84, 85, 86, 82, 82, 82};

std::int32_t FarCellOf(std::int32_t code)
{
    constexpr std::int32_t codes = static_cast<std::int32_t>(sizeof FarCells / sizeof FarCells[0]);
    // Codes past the table's end give no cell; negative codes end the walk before they reach here.
    return code < codes ? FarCells[code] : 0;
}

}

KVLBossShadow::KVLBossShadow()
    : TalBehave(OwnLayer), Position{320.0f, 640.0f, 1.0f}
{
}

bool KVLBossShadow::Update()
{
    Position[1] -= 0.125f;
    return Position[1] >= -160.0f;
}

void KVLBossShadow::Draw()
{
    // The image's top-left corner is 160 pixels up and left of Position.
    float x = Position[0] - 160.0f;
    float y = Position[1] - 160.0f;
    std::int32_t n = 0;
    for (const std::int32_t* code = FortressLayout; *code >= 0; ++code) {
        if (const std::int32_t cell = FarCellOf(*code); cell != 0) {
            TalSprite::Instance->PutCell(cell, x, y, Position[2], 2.0f, 0xFFFFFFFF);
        }
        x += CellSize;
        n += 1;
        if (n % FortressColumns == 0) {
            x -= CellSize * FortressColumns;
            y += CellSize;
        }
    }
}
