/*
 * Checks SpriteCellTable, first by spot-checking chosen cells across its runs, then by checking
 * that every cell has a positive side and fits inside its square sheet.
 */
#include "shell/AssetTables.h"

#include <gtest/gtest.h>

TEST(SpriteCellTable, SpotChecksAcrossTheRuns)
{
    struct Case {
        int cell, slot, sheet, x, y, side;
    };
    // Each row gives the cell index, slot, sheet size, x, y and side. For example, cell 67 spans
    // 144..192 by 152..200, which fits within 256.
    const Case cases[] = {
        {0, 0, 256, 0, 0, 256},    {1, 2, 256, 0, 0, 24},    {4, 2, 256, 48, 16, 16},
        {7, 2, 256, 64, 40, 16},   {18, 2, 256, 176, 0, 16}, {26, 2, 256, 232, 16, 24},
        {39, 2, 256, 224, 88, 32}, {41, 2, 256, 208, 0, 16}, {52, 2, 256, 192, 64, 24},
        {53, 2, 256, 168, 64, 24}, {59, 2, 256, 152, 40, 24}, {67, 2, 256, 144, 152, 48},
        {86, 2, 256, 112, 200, 8}, {89, 2, 256, 64, 0, 16},  {91, 2, 256, 32, 0, 16},
        {97, 2, 256, 8, 24, 8},    {103, 2, 256, 8, 32, 8},  {119, 1, 128, 72, 40, 8},
        {120, 1, 128, 0, 0, 8},    {136, 1, 128, 0, 8, 8},   {199, 1, 128, 120, 32, 8},
    };
    for (const Case& c : cases) {
        const SpriteCell& cell = SpriteCellTable[static_cast<std::size_t>(c.cell)];
        EXPECT_EQ(cell.Slot, c.slot) << "cell " << c.cell;
        EXPECT_EQ(cell.SheetSize, c.sheet) << "cell " << c.cell;
        EXPECT_EQ(cell.X, c.x) << "cell " << c.cell;
        EXPECT_EQ(cell.Y, c.y) << "cell " << c.cell;
        EXPECT_EQ(cell.Side, c.side) << "cell " << c.cell;
    }
}

TEST(SpriteCellTable, EveryCellLiesInsideItsSheet)
{
    for (std::size_t i = 0; i < SpriteCellTable.size(); ++i) {
        const SpriteCell& cell = SpriteCellTable[i];
        EXPECT_GT(cell.Side, 0) << "cell " << i;
        // Touching the edge is allowed: cell 199 has 120 + 8 = 128, equal to its sheet size.
        EXPECT_LE(cell.X + cell.Side, cell.SheetSize) << "cell " << i;
        EXPECT_LE(cell.Y + cell.Side, cell.SheetSize) << "cell " << i;
    }
}
