/*
 * Checks the sprite sheets the build writes and the sprite generator's error reporting. Bitmap
 * decodes each sheet, in the one form the loader accepts, into a top-row-first grid of 0xRRGGBB
 * values. Sheets loads every TextureSlotTable file once and shares them across tests, which cut
 * cells out with SpriteCellTable's rectangles and compare them against the colour key, against
 * each other, and across the three stage sheets. The last test runs the generator on bad art in a
 * scratch directory.
 */
#include "shell/AssetTables.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Pixels are decoded as 24-bit values, so only the key's low 24 bits are compared.
constexpr std::uint32_t Key = ColourKey & 0xFFFFFF;
constexpr int SpaceCell = 120;
constexpr int FirstGlyph = 120;
constexpr int FirstDigit = 110;
constexpr std::size_t FirstStageSlot = 2;

std::uint32_t Little(const std::vector<unsigned char>& bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes.at(at + static_cast<std::size_t>(i));
    return value;
}

// Reads the one form the game's loader takes: a 24-bit, bottom-up, uncompressed bitmap.
struct Bitmap {
    int Side = 0;
    std::vector<std::uint32_t> Pixels;

    explicit Bitmap(const std::filesystem::path& file)
    {
        std::ifstream stream(file, std::ios::binary);
        const std::vector<unsigned char> bytes(std::istreambuf_iterator<char>(stream), {});
        if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
            throw std::runtime_error(file.string() + " is no bitmap");
        const auto offset = Little(bytes, 10, 4);
        const auto width = static_cast<std::int32_t>(Little(bytes, 18, 4));
        const auto height = static_cast<std::int32_t>(Little(bytes, 22, 4));
        // Checks the size field against the file's length, a pixel offset of 54 (a 14-byte file
        // header plus a 40-byte info header), that info header's size, one plane, 24 bits and no
        // compression. A negative height, which marks a top-down bitmap, fails the width equals
        // height test.
        if (Little(bytes, 2, 4) != bytes.size() || offset != 54 || Little(bytes, 14, 4) != 40 ||
            Little(bytes, 26, 2) != 1 || Little(bytes, 28, 2) != 24 || Little(bytes, 30, 4) != 0 ||
            width != height || width <= 0)
            throw std::runtime_error(file.string() + " is not a square 24-bit bottom-up bitmap");
        Side = width;
        // Rows are padded to a multiple of 4 bytes: a width of 10 takes 30 bytes, rounded up to
        // 32.
        const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
        if (bytes.size() != offset + rowBytes * static_cast<std::size_t>(height))
            throw std::runtime_error(file.string() + " has the wrong pixel size");
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Pixels.push_back(Little(bytes, offset + rowBytes * static_cast<std::size_t>(height - 1 - y) +
                                                   3 * static_cast<std::size_t>(x), 3));
    }

    // Row-major index into Pixels, with no bounds check.
    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y * Side + x)]; }

    std::vector<std::uint32_t> Cell(const SpriteCell& cell) const
    {
        std::vector<std::uint32_t> picture;
        // Copies the cell row by row starting from its top-left corner (X, Y), so two cells
        // compare equal only when every pixel matches.
        for (int y = cell.Y; y < cell.Y + cell.Side; ++y)
            for (int x = cell.X; x < cell.X + cell.Side; ++x)
                picture.push_back(At(x, y));
        return picture;
    }
};

const std::vector<Bitmap>& Sheets()
{
    // A function-local static is initialised on first use; if a file throws, the next call tries
    // again.
    static const std::vector<Bitmap> sheets = [] {
        std::vector<Bitmap> loaded;
        for (const TextureSlotEntry& slot : TextureSlotTable)
            loaded.emplace_back(std::filesystem::path(ORVIK_RUN_DIR) / slot.File);
        return loaded;
    }();
    return sheets;
}

// Every sheet that shows the cell: the stage sheets share the cells of the first.
std::vector<std::size_t> SlotsShowing(int cell)
{
    const auto slot = static_cast<std::size_t>(SpriteCellTable[static_cast<std::size_t>(cell)].Slot);
    // Only cells of the first stage slot are shared; every other cell lives on its own sheet.
    if (slot != FirstStageSlot)
        return {slot};
    // The three stage sheets are slots 2, 3 and 4.
    return {2, 3, 4};
}

// Ground tiles, targets, craters, fortress plates and the far image fill their whole cell.
bool IsOpaque(int cell)
{
    return (cell >= 27 && cell <= 41) || (cell >= 69 && cell <= 73) || (cell >= 78 && cell <= 82);
}

TEST(SpriteSheetsTest, EverySheetIsABitmapOfItsSlotsSize)
{
    for (std::size_t slot = 0; slot < TextureSlotTable.size(); ++slot)
        EXPECT_EQ(Sheets()[slot].Side, TextureSlotTable[slot].SheetSize) << TextureSlotTable[slot].File;
}

TEST(SpriteSheetsTest, EveryCellHoldsAPictureOnEverySheetThatShowsIt)
{
    for (int cell = 0; cell < SpriteCellCount; ++cell) {
        for (const std::size_t slot : SlotsShowing(cell)) {
            const SpriteCell& rect = SpriteCellTable[static_cast<std::size_t>(cell)];
            const std::vector<std::uint32_t> picture = Sheets()[slot].Cell(rect);
            std::size_t keyed = 0;
            std::size_t keyedEdge = 0;
            for (int y = 0; y < rect.Side; ++y)
                for (int x = 0; x < rect.Side; ++x) {
                    const bool key = picture[static_cast<std::size_t>(y * rect.Side + x)] == Key;
                    keyed += key;
                    // Counts key pixels over the whole cell and, separately, on its outer border.
                    keyedEdge += key && (x == 0 || y == 0 || x == rect.Side - 1 || y == rect.Side - 1);
                }
            const std::string where = "cell " + std::to_string(cell) + " on " + TextureSlotTable[slot].File;
            // The space cell must be nothing but key.
            if (cell == SpaceCell) {
                EXPECT_EQ(keyed, picture.size()) << where;
                continue;
            }
            EXPECT_LT(keyed, picture.size()) << where << " shows nothing";
            // Opaque cells may hold no key pixel at all; every other cell must show key somewhere
            // on its border, so its picture does not reach all four edges.
            if (IsOpaque(cell))
                EXPECT_EQ(keyed, 0u) << where << " has holes or pure green in it";
            else
                EXPECT_GT(keyedEdge, 0u) << where << " fills its cell to the edge";
        }
    }
}

TEST(SpriteSheetsTest, GlyphsAndDigitsArePairwiseDifferent)
{
    // Identical pictures collapse in the set, so its size equals count only when all of them
    // differ.
    const auto distinct = [](int first, int count) {
        std::set<std::vector<std::uint32_t>> pictures;
        for (int cell = first; cell < first + count; ++cell)
            pictures.insert(Sheets()[1].Cell(SpriteCellTable[static_cast<std::size_t>(cell)]));
        return pictures.size();
    };
    // Glyphs and digits are all taken from sheet 1.
    EXPECT_EQ(distinct(FirstGlyph, 80), 80u);
    EXPECT_EQ(distinct(FirstDigit, 10), 10u);
}

TEST(SpriteSheetsTest, GlyphsAreWhiteOnTheKey)
{
    // Runs from the first digit to the last cell, so it covers the digits and the glyphs.
    for (int cell = FirstDigit; cell < SpriteCellCount; ++cell)
        for (const std::uint32_t rgb : Sheets()[1].Cell(SpriteCellTable[static_cast<std::size_t>(cell)]))
            ASSERT_TRUE(rgb == Key || rgb == 0xFFFFFF) << "cell " << cell;
}

TEST(SpriteSheetsTest, TheThreeStageSheetsLookDifferentInGroundAndEnemies)
{
    // Every pair among the three stage sheets must differ in each of these cells.
    for (const int cell : {27, 28, 44, 64}) {
        const SpriteCell& rect = SpriteCellTable[static_cast<std::size_t>(cell)];
        EXPECT_NE(Sheets()[2].Cell(rect), Sheets()[3].Cell(rect)) << "cell " << cell;
        EXPECT_NE(Sheets()[2].Cell(rect), Sheets()[4].Cell(rect)) << "cell " << cell;
        EXPECT_NE(Sheets()[3].Cell(rect), Sheets()[4].Cell(rect)) << "cell " << cell;
    }
}

// Rows of eight key characters, for an 8-row picture.
std::string Blank(int rows)
{
    std::string text;
    for (int row = 0; row < rows; ++row)
        text += "........\n";
    return text;
}

TEST(SpriteSheetsTest, MalformedArtStopsTheGeneratorNamingFileAndLine)
{
    const std::filesystem::path generator = std::filesystem::path(ORVIK_RUN_DIR) / ".." / "tools" / "orvik_sprites";
    const struct {
        std::string Art;
        const char* Message;
    } cases[] = {
        {"palette p\n. key\nX 12345\n", "bad.txt:3: bad colour"},
        {"palette p\nG 00FF00\n", "bad.txt:2: 00FF00 is the transparent key"},
        {"palette p\n. key\n\nsprite 2 p\n........\n....\n", "bad.txt:4: the picture of cell 2 needs 8 rows"},
        {"palette p\n. key\n\nsprite 2 p\n........\n.......Q\n" + Blank(6), "bad.txt:6: character 'Q' is not in palette"},
        {"sprite 2 nowhere\n" + Blank(8), "bad.txt:1: unknown palette"},
        {"palette p\n. key\n\nsprite 2 p\n" + Blank(8), "no picture for cell 0 on title"},
    };
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        std::filesystem::create_directory(scratch.Path() / "art");
        scratch.Write("art/bad.txt", c.Art);
        // The generator reads the art folder and writes the out folder and a preview; its errors
        // go to errors.txt in the scratch directory.
        const std::string command = generator.string() + " art out out/preview.bmp 2> errors.txt";
        EXPECT_NE(std::system(command.c_str()), 0) << c.Art;
        EXPECT_NE(scratch.Read("errors.txt").find(c.Message), std::string::npos)
            << scratch.Read("errors.txt") << " lacks " << c.Message;
        // A failed run must leave no out folder behind.
        EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "out")) << c.Art;
    }
}

}
