/*
 * Defines at compile time the tables that the main window loads in slot order: the texture sheets,
 * the sprite cells and the sound segments. A constexpr builder expands the sprite cell table from
 * runs. Each cell copies the sheet size of the texture slot it names, so every slot named in the
 * runs must lie within TextureSlotTable.
 */
#pragma once
// The game's assets: the sprite sheets in their texture slots, the 200 sprite cells cut from
// them, and the wave files in their sound slots. The asset generators in tools/ read these too.
#include <array>
#include <cstdint>

// The entry's index is the texture slot it loads into; SheetSize is copied into every cell cut
// from that slot.
struct TextureSlotEntry {
    const char* File;
    std::int32_t SheetSize;
};

// Passed to txLoadTexture with every sheet.
constexpr std::uint32_t ColourKey = 0xFF00FF00;

constexpr std::array<TextureSlotEntry, 5> TextureSlotTable = {{
    {"pixel/title.bmp", 256},
    {"pixel/sys.bmp", 128},
    {"pixel/chr.bmp", 256},
    {"pixel/chr2.bmp", 256},
    {"pixel/chr3.bmp", 256},
}};

// X and Y are the cell's corner in its sheet; Side serves as both width and height when the cell
// is set up.
struct SpriteCell {
    std::int32_t Slot;
    std::int32_t SheetSize;
    std::int32_t X;
    std::int32_t Y;
    std::int32_t Side;
};

// The runs fill cells 0 to 119 with no gap or overlap, and the font fills 120 to 199, which
// together make exactly this count.
constexpr std::int32_t SpriteCellCount = 200;

namespace AssetTablesDetail {

// A run of cells side by side: cell First + i sits at (X + StepX * i, Y).
struct CellRun {
    std::int32_t First;
    std::int32_t Count;
    std::int32_t Slot;
    std::int32_t X;
    std::int32_t StepX;
    std::int32_t Y;
    std::int32_t Side;
};

// A negative StepX lays a run from right to left: {89, 3, 2, 64, -16, 0, 16} puts cells 89, 90 and
// 91 at X 64, 48 and 32. A run of one cell has a StepX of 0.
constexpr CellRun CellRuns[] = {
    {0, 1, 0, 0, 0, 0, 256},
    {1, 1, 2, 0, 0, 0, 24},
    {2, 1, 2, 24, 0, 0, 8},
    {3, 2, 2, 32, 16, 16, 16},
    {5, 3, 2, 32, 16, 40, 16},
    {8, 4, 2, 32, 8, 32, 8},
    {12, 7, 2, 80, 16, 0, 16},
    {19, 8, 2, 64, 24, 16, 24},
    {27, 4, 2, 0, 32, 88, 32},
    {31, 5, 2, 0, 32, 120, 32},
    {36, 4, 2, 128, 32, 88, 32},
    {40, 2, 2, 192, 16, 0, 16},
    {42, 2, 2, 0, 16, 48, 16},
    {44, 9, 2, 0, 24, 64, 24},
    {53, 1, 2, 168, 0, 64, 24},
    {54, 5, 2, 80, 24, 40, 24},
    {59, 1, 2, 152, 0, 40, 24},
    {60, 3, 2, 0, 24, 200, 24},
    {63, 1, 2, 192, 0, 120, 64},
    {64, 4, 2, 0, 48, 152, 48},
    {68, 1, 2, 224, 0, 0, 16},
    {69, 7, 2, 0, 32, 224, 32},
    {76, 2, 2, 192, 32, 192, 32},
    {78, 1, 2, 160, 0, 120, 32},
    {79, 1, 2, 224, 0, 56, 32},
    {80, 1, 2, 224, 0, 224, 32},
    {81, 6, 2, 72, 8, 200, 8},
    {87, 2, 2, 32, 16, 0, 16},
    {89, 3, 2, 64, -16, 0, 16},
    {92, 4, 2, 0, 8, 24, 8},
    {96, 2, 2, 16, -8, 24, 8},
    {98, 4, 2, 0, 8, 32, 8},
    {102, 2, 2, 16, -8, 32, 8},
    {104, 4, 2, 0, 8, 40, 8},
    {108, 2, 2, 16, -8, 40, 8},
    {110, 10, 1, 0, 8, 40, 8},
};

// The slot must be 0 to 4, since the index is not checked.
constexpr std::int32_t SheetSizeOfSlot(std::int32_t slot)
{
    return TextureSlotTable[static_cast<std::size_t>(slot)].SheetSize;
}

// A font example: i = 17 gives cell 137 at X 8, Y 8 of slot 1. The 80 characters take five rows,
// and the last row starts at Y 32 in the 128-wide sheet.
constexpr std::array<SpriteCell, SpriteCellCount> MakeSpriteCellTable()
{
    std::array<SpriteCell, SpriteCellCount> cells{};
    // Each run writes its own range, and no two ranges overlap, so the order of the runs does not
    // change the result.
    for (const CellRun& run : CellRuns)
        for (std::int32_t i = 0; i < run.Count; ++i)
            cells[static_cast<std::size_t>(run.First + i)] =
                {run.Slot, SheetSizeOfSlot(run.Slot), run.X + run.StepX * i, run.Y, run.Side};
    // The text font: cell 120 + i is the character with code 32 + i, 16 to a row.
    for (std::int32_t i = 0; i < 80; ++i)
        cells[static_cast<std::size_t>(120 + i)] = {1, SheetSizeOfSlot(1), 8 * (i % 16), 8 * (i / 16), 8};
    return cells;
}

}

// Built during compilation; nothing fills it at run time.
constexpr std::array<SpriteCell, SpriteCellCount> SpriteCellTable = AssetTablesDetail::MakeSpriteCellTable();

// The index is the segment slot; Repeats is handed to twLoadSegment along with the file.
struct SoundSlotEntry {
    const char* File;
    bool Repeats;
};

// Slots follow this order, not the numbers in the file names: slot 2, for example, loads
// mus09.wav.
constexpr std::array<SoundSlotEntry, 18> SoundSlotTable = {{
    {"snd/mus00.wav", true},
    {"snd/mus01.wav", true},
    {"snd/mus09.wav", true},
    {"snd/mus05.wav", true},
    {"snd/mus07.wav", false},
    {"snd/mus06.wav", false},
    {"snd/mus02.wav", true},
    {"snd/mus03.wav", false},
    {"snd/mus08.wav", false},
    {"snd/mus04.wav", false},
    {"snd/mus10.wav", false},
    {"snd/se00.wav", false},
    {"snd/se01.wav", false},
    {"snd/se02.wav", false},
    {"snd/se03.wav", false},
    {"snd/se04.wav", false},
    {"snd/se05.wav", false},
    {"snd/se06.wav", false},
}};
