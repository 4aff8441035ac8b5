/*
 * Parses bitmap bytes in three checked passes: the headers, an optional 8-bit palette, then the
 * pixel rows, with bottom-up rows flipped so the output is top row first. Every index is proven in
 * range before the loop that reads it, so the loops check nothing. LoadBmp only reads the whole
 * file first.
 */
#include "platform/d3d8/BmpImage.h"

#include <cstdint>

#include "platform/win32/RegularFile.h"

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t UncompressedPixels = 0;
// Far beyond any sheet, small enough that no size computation below can overflow.
constexpr std::int64_t MaxSide = 16384;

// Little-endian. The bytes promote to int before the shift, so the 16-bit result fits.
std::uint32_t Read16(const std::vector<BYTE>& bytes, std::size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8);
}

std::uint32_t Read32(const std::vector<BYTE>& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

DWORD Opaque(BYTE blue, BYTE green, BYTE red)
{
    return 0xFF000000u | (static_cast<DWORD>(red) << 16) | (static_cast<DWORD>(green) << 8) | blue;
}

}

bool DecodeBmp(const std::vector<BYTE>& file, BmpImage& image)
{
    image = BmpImage{};
    if (file.size() < FileHeaderSize + InfoHeaderSize || file[0] != 'B' || file[1] != 'M')
        return false;
    const std::uint32_t pixelOffset = Read32(file, 10);
    const std::uint32_t infoSize = Read32(file, 14);
    // The casts through int32 keep the sign of the stored values. Widening to int64 keeps later
    // products such as stride times height from overflowing.
    const std::int64_t width = static_cast<std::int32_t>(Read32(file, 18));
    const std::int64_t signedHeight = static_cast<std::int32_t>(Read32(file, 22));
    const std::uint32_t planes = Read16(file, 26);
    const std::uint32_t bitsPerPixel = Read16(file, 28);
    const std::uint32_t compression = Read32(file, 30);
    std::uint32_t paletteSize = Read32(file, 46);

    // A negative height stores the rows top-down; the usual positive height stores them bottom-up.
    const bool topDown = signedHeight < 0;
    const std::int64_t height = topDown ? -signedHeight : signedHeight;
    // The info header must be at least the 40-byte form and must fit in the file. The earlier size
    // check guarantees at least 54 bytes, so the subtraction cannot wrap.
    if (infoSize < InfoHeaderSize || infoSize > file.size() - FileHeaderSize || planes != 1 ||
        compression != UncompressedPixels || width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
        return false;
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return false;

    std::vector<DWORD> palette;
    if (bitsPerPixel == 8) {
        // A palette count of 0 means the full 256 entries.
        if (paletteSize == 0)
            paletteSize = 256;
        if (paletteSize > 256)
            return false;
        const std::size_t paletteAt = FileHeaderSize + infoSize;
        if (paletteAt + std::size_t{paletteSize} * 4 > file.size())
            return false;
        for (std::uint32_t i = 0; i < paletteSize; ++i) {
            const std::size_t at = paletteAt + std::size_t{i} * 4;
            palette.push_back(Opaque(file[at], file[at + 1], file[at + 2]));
        }
    }

    // Rows are padded to whole 32-bit words: a 3-pixel 24-bit row holds 72 bits, and (72 + 31) /
    // 32 * 4 gives 12 bytes.
    const std::int64_t stride = (width * bitsPerPixel + 31) / 32 * 4;
    // Checking pixelOffset first keeps the unsigned subtraction from wrapping. After this check,
    // every row read below lies within the file.
    if (pixelOffset > file.size() || static_cast<std::int64_t>(file.size() - pixelOffset) < stride * height)
        return false;

    image.Width = static_cast<int>(width);
    image.Height = static_cast<int>(height);
    image.Pixels.resize(static_cast<std::size_t>(width * height));
    for (std::int64_t row = 0; row < height; ++row) {
        // For a bottom-up file of height 4, output row 0 reads stored row 3.
        const std::int64_t stored = topDown ? row : height - 1 - row;
        const std::size_t rowAt = pixelOffset + static_cast<std::size_t>(stored * stride);
        DWORD* out = &image.Pixels[static_cast<std::size_t>(row * width)];
        for (std::int64_t x = 0; x < width; ++x) {
            if (bitsPerPixel == 8) {
                const BYTE index = file[rowAt + static_cast<std::size_t>(x)];
                // An index past a short palette reads as black, as the system's loaders do.
                out[x] = index < palette.size() ? palette[index] : Opaque(0, 0, 0);
            } else {
                const std::size_t at = rowAt + static_cast<std::size_t>(x * (bitsPerPixel / 8));
                // The fourth byte of a 32-bit pixel is unused padding: the pixel is opaque.
                out[x] = Opaque(file[at], file[at + 1], file[at + 2]);
            }
        }
    }
    return true;
}

bool LoadBmp(const std::filesystem::path& name, BmpImage& image)
{
    image = BmpImage{};
    const RegularFile file = ReadRegularFile(name);
    return file.Result == FileRead::Read && DecodeBmp(file.Bytes, image);
}
