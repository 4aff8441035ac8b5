/*
 * Builds one review picture in two passes. First, every cell box is laid out in wrapping rows, one
 * section per sheet, to learn the height. Then the image is made, each box is drawn enlarged with
 * its cell number above, and a four-by-eight ground patch follows for each stage sheet. Digits
 * come from the font cells of sheets[SysSlot], which relies on the sheets being in slot order as
 * PaintSheets returns them.
 */
#include "tools/sprites/Preview.h"

#include "shell/AssetTables.h"

#include <algorithm>
#include <string>

namespace {

constexpr int PreviewWidth = 1600;
constexpr int Gap = 6;
constexpr int LabelHeight = 10;
constexpr std::uint32_t Background = 0x181820;
constexpr std::uint32_t CheckerA = 0x303038;
constexpr std::uint32_t CheckerB = 0x383840;
constexpr std::uint32_t LabelColour = 0xFFE060;
constexpr int FontFirstCell = 120;
constexpr int SysSlot = 1;

// A patch of ground as the ground tables lay it: tiles, targets, craters and four small targets.
constexpr int TerrainPatch[4][8] = {
    {27, 28, 27, 29, 36, 37, 27, 28},
    {28, 31, 27, 32, 38, 33, 29, 27},
    {29, 27, 34, 28, 39, 35, 28, 30},
    {27, 40, 29, 28, 36, 27, 40, 41},
};
constexpr int GroundScale = 2;

// Copies a square of side pixels, repeating each source pixel scale times, so at scale 4 target
// offset x 9 reads source column sx + 2. Pixels past the right or bottom edge are skipped.
// Key-colour pixels become a four-pixel checkerboard when checker is set, and otherwise are left
// unwritten so the background shows.
void Blit(const Image& source, int sx, int sy, int side, int scale, Image& target, int tx, int ty, bool checker)
{
    for (int y = 0; y < side * scale; ++y)
        for (int x = 0; x < side * scale; ++x) {
            if (tx + x >= target.Width() || ty + y >= target.Height())
                continue;
            std::uint32_t rgb = source.At(sx + x / scale, sy + y / scale);
            if (rgb == KeyColour && checker)
                rgb = ((x / 4 + y / 4) % 2) != 0 ? CheckerA : CheckerB;
            if (rgb != KeyColour)
                target.Set(tx + x, ty + y, rgb);
        }
}

void PutLabel(const Image& sys, int number, Image& target, int x, int y)
{
    for (const char digit : std::to_string(number)) {
        // Font cells follow character codes from a space at FontFirstCell, so '7' (code 55) maps
        // to cell 120 + 23 = 143.
        const SpriteCell& glyph = SpriteCellTable[static_cast<std::size_t>(FontFirstCell + digit - ' ')];
        for (int gy = 0; gy < glyph.Side; ++gy)
            for (int gx = 0; gx < glyph.Side; ++gx)
                if (sys.At(glyph.X + gx, glyph.Y + gy) != KeyColour && x + gx < target.Width())
                    target.Set(x + gx, y + gy, LabelColour);
        x += glyph.Side;
    }
}

struct Box {
    const Sheet* Source;
    int Cell;
};

// Enlarges cells toward 64 pixels: side 16 gives 4, side 32 gives 2, and sides of 64 or more stay
// at 1.
int ScaleOf(int side)
{
    return std::max(1, 64 / side);
}

}

Image MakePreview(const std::vector<Sheet>& sheets)
{
    std::vector<std::vector<Box>> sections;
    for (const Sheet& sheet : sheets) {
        std::vector<Box>& boxes = sections.emplace_back();
        for (int cell = 0; cell < SpriteCellCount; ++cell) {
            const int cellSlot = SpriteCellTable[static_cast<std::size_t>(cell)].Slot;
            // Stage sheets after slot 2 also show the cells of slot 2, the same rule
            // CellServesSlot applies when painting.
            if (cellSlot == sheet.Slot || (cellSlot == 2 && sheet.Slot > 2))
                boxes.push_back({&sheet, cell});
        }
    }

    // Lay the boxes out in rows first, to know the height.
    struct Placed {
        Box What;
        int X;
        int Y;
    };
    std::vector<Placed> placed;
    int y = Gap;
    for (const std::vector<Box>& boxes : sections) {
        int x = Gap;
        int rowHeight = 0;
        for (const Box& box : boxes) {
            const int side = SpriteCellTable[static_cast<std::size_t>(box.Cell)].Side;
            const int extent = side * ScaleOf(side);
            // Wraps before a box would pass the right margin; a box wider than a whole row still
            // goes in at the left.
            if (x + extent > PreviewWidth - Gap) {
                x = Gap;
                y += rowHeight + Gap;
                rowHeight = 0;
            }
            placed.push_back({box, x, y});
            x += extent + Gap;
            rowHeight = std::max(rowHeight, extent + LabelHeight);
        }
        y += rowHeight + 3 * Gap;
    }
    // A side-32 ground cell at GroundScale 2 takes 64 pixels, so each patch is 512 wide and 256
    // tall.
    const int terrainSide = 32 * GroundScale;
    const int terrainTop = y;
    y += 4 * terrainSide + Gap;

    Image preview(PreviewWidth, y, Background);
    const Image& sys = sheets[SysSlot].Picture;
    for (const Placed& p : placed) {
        const SpriteCell& rect = SpriteCellTable[static_cast<std::size_t>(p.What.Cell)];
        Blit(p.What.Source->Picture, rect.X, rect.Y, rect.Side, ScaleOf(rect.Side), preview, p.X, p.Y + LabelHeight, true);
        PutLabel(sys, p.What.Cell, preview, p.X, p.Y);
    }
    int x = Gap;
    for (const Sheet& sheet : sheets) {
        // Only slots from 2 on get a patch, each placed to the right of the previous one.
        if (sheet.Slot < 2)
            continue;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 8; ++column) {
                const int cell = TerrainPatch[row][column];
                const SpriteCell& rect = SpriteCellTable[static_cast<std::size_t>(cell)];
                const int px = x + column * terrainSide;
                const int py = terrainTop + row * terrainSide;
                // Small targets come four to a ground cell, as the tables lay them.
                const int copies = rect.Side == 16 ? 2 : 1;
                // At scale 2 a side-16 cell covers 32 pixels, half a ground cell, hence the 2-by-2
                // copies.
                for (int cy = 0; cy < copies; ++cy)
                    for (int cx = 0; cx < copies; ++cx)
                        Blit(sheet.Picture, rect.X, rect.Y, rect.Side, GroundScale, preview,
                             px + cx * rect.Side * GroundScale, py + cy * rect.Side * GroundScale, false);
            }
        x += 8 * terrainSide + Gap;
    }
    return preview;
}
