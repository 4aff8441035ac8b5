/*
 * Tests DecodeBmp on bitmaps built by BmpFile::Make. Each accepted bit depth and row order must
 * decode to the same opaque pixels, top row first, and short or zero-length palettes have set
 * meanings. Truncated prefixes, malformed header fields and random damage must all be rejected. A
 * failed decode must leave Pixels empty, and a successful one must hold exactly Width × Height
 * pixels.
 */
#include "platform/d3d8/BmpImage.h"

#include "tests/d3d8/support/BmpFile.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

const std::vector<std::uint32_t> SixColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x123456, 0x000000};

// Decoded pixels carry a full alpha byte, so 0x123456 is expected as 0xFF123456.
std::vector<DWORD> Opaque(const std::vector<std::uint32_t>& colours)
{
    std::vector<DWORD> out;
    for (const std::uint32_t c : colours)
        out.push_back(0xFF000000u | c);
    return out;
}

void Poke32(std::vector<BYTE>& file, std::size_t at, std::uint32_t value)
{
    std::memcpy(&file[at], &value, 4);
}

}

TEST(BmpImage, DecodesEachFormTopRowFirst)
{
    struct Case {
        const char* name;
        std::vector<BYTE> file;
    };
    const std::vector<std::uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x123456, 0x000000};
    // Each case is 3 × 2 pixels. At 24 bits a row's 9 bytes are padded to 12, and the 8-bit
    // indices 0 to 5 map through palette to the same six colours, so all four cases must decode
    // alike.
    const Case cases[] = {
        {"24-bit, rows padded", BmpFile::Make(24, 3, 2, SixColours)},
        {"24-bit, top-down", BmpFile::Make(24, 3, 2, SixColours, {}, true)},
        {"32-bit", BmpFile::Make(32, 3, 2, SixColours)},
        {"8-bit palette", BmpFile::Make(8, 3, 2, {0, 1, 2, 3, 4, 5}, palette)},
    };
    for (const Case& c : cases) {
        BmpImage image;
        ASSERT_TRUE(DecodeBmp(c.file, image)) << c.name;
        EXPECT_EQ(image.Width, 3) << c.name;
        EXPECT_EQ(image.Height, 2) << c.name;
        EXPECT_EQ(image.Pixels, Opaque(SixColours)) << c.name;
    }
}

TEST(BmpImage, PaletteOfZeroEntriesMeansTheFull256AndShortPaletteReadsBlack)
{
    std::vector<std::uint32_t> full(256, 0);
    full[200] = 0xABCDEF;
    std::vector<BYTE> file = BmpFile::Make(8, 1, 1, {200}, full);
    // Offset 46 is the info header's colours-used field. Zero there must mean all 256 entries of
    // an 8-bit palette, so index 200 reaches 0xABCDEF.
    Poke32(file, 46, 0);
    BmpImage image;
    ASSERT_TRUE(DecodeBmp(file, image));
    EXPECT_EQ(image.Pixels[0], 0xFFABCDEFu);

    // With a two-entry palette, index 1 reads 0x112233, and index 7, past its end, reads opaque
    // black instead of failing.
    ASSERT_TRUE(DecodeBmp(BmpFile::Make(8, 2, 1, {1, 7}, {0x000000, 0x112233}), image));
    EXPECT_EQ(image.Pixels, (std::vector<DWORD>{0xFF112233u, 0xFF000000u}));
}

TEST(BmpImage, EveryTruncationFails)
{
    for (const std::vector<BYTE>& whole : {BmpFile::Make(24, 3, 2, SixColours),
                                           BmpFile::Make(8, 3, 2, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5})}) {
        // Every prefix from empty up to one byte short must fail and leave the image without
        // pixels.
        for (std::size_t size = 0; size < whole.size(); ++size) {
            const std::vector<BYTE> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            BmpImage image;
            EXPECT_FALSE(DecodeBmp(cut, image)) << "size " << size << " of " << whole.size();
            EXPECT_TRUE(image.Pixels.empty());
        }
    }
}

TEST(BmpImage, MalformedHeadersFail)
{
    struct Case {
        const char* name;
        std::size_t at;
        std::uint32_t value;
        int bytes;
    };
    const Case cases[] = {
        {"magic", 0, 'X', 1},
        {"pixel offset past the end", 10, 0x7FFFFFFF, 4},
        {"info header size too small", 14, 12, 4},
        {"info header size past the end", 14, 0xFFFFFFF0u, 4},
        {"zero width", 18, 0, 4},
        {"negative width", 18, 0xFFFFFFFDu, 4},
        {"huge width", 18, 0x40000000, 4},
        {"zero height", 22, 0, 4},
        {"huge negative height", 22, 0x80000000u, 4},
        {"two planes", 26, 2, 2},
        {"16 bits per pixel", 28, 16, 2},
        {"4 bits per pixel", 28, 4, 2},
        {"run-length compression", 30, 1, 4},
        {"bit-field compression", 30, 3, 4},
    };
    const std::vector<BYTE> valid = BmpFile::Make(24, 3, 2, SixColours);
    for (const Case& c : cases) {
        std::vector<BYTE> file = valid;
        for (int i = 0; i < c.bytes; ++i)
            file[c.at + static_cast<std::size_t>(i)] = static_cast<BYTE>(c.value >> (8 * i));
        BmpImage image;
        EXPECT_FALSE(DecodeBmp(file, image)) << c.name;
    }

    std::vector<BYTE> tooManyColours = BmpFile::Make(8, 1, 1, {0}, {0});
    // An 8-bit index cannot reach 257 colours, so the count alone must be refused.
    Poke32(tooManyColours, 46, 257);
    BmpImage image;
    EXPECT_FALSE(DecodeBmp(tooManyColours, image));
}

TEST(BmpImage, RandomDamageNeverReadsOutOfBounds)
{
    const std::vector<BYTE> seeds[] = {BmpFile::Make(24, 5, 3, std::vector<std::uint32_t>(15, 0x336699)),
                                       BmpFile::Make(8, 5, 3, std::vector<std::uint32_t>(15, 1), {0, 0xFF00}),
                                       BmpFile::Make(32, 2, 2, {1, 2, 3, 4})};
    // A fixed seed makes all 20000 rounds the same on every run.
    std::mt19937 random(1234);
    for (int round = 0; round < 20000; ++round) {
        std::vector<BYTE> file = seeds[round % 3];
        // One to four random bytes are overwritten, and in one round of four the file is also cut
        // to a random shorter length.
        const int damage = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < damage; ++i)
            file[random() % file.size()] = static_cast<BYTE>(random());
        if (random() % 4 == 0)
            file.resize(random() % file.size());
        BmpImage image;
        if (DecodeBmp(file, image))
            EXPECT_EQ(image.Pixels.size(), static_cast<std::size_t>(image.Width) * image.Height);
        else
            EXPECT_TRUE(image.Pixels.empty());
    }
}
