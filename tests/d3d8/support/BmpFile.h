/*
 * Make lays out a 14-byte file header, a 40-byte info header, an optional palette and zero-padded
 * pixel rows in one byte vector, writing every field little-endian through Put16 and Put32. Save
 * writes such a vector to a file byte for byte.
 */
#pragma once
// Bitmap files built in memory for the tests: uncompressed 8-bit (with a palette), 24-bit or 32-bit.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace BmpFile {

inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    // Low byte first, as bitmap headers store their fields.
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// pixels: top row first; for 8 bits they are palette indices, otherwise 0xRRGGBB colours.
inline std::vector<std::uint8_t> Make(int bits, int width, int height, const std::vector<std::uint32_t>& pixels,
                                      const std::vector<std::uint32_t>& palette = {}, bool topDown = false)
{
    // Rows are padded to a multiple of 4 bytes. For example, width 3 at 24 bits is 72 bits, and
    // (72 + 31) / 32 * 4 gives 12 bytes, 3 of which are padding.
    const int stride = (width * bits + 31) / 32 * 4;
    const std::uint32_t paletteBytes = bits == 8 ? static_cast<std::uint32_t>(palette.size()) * 4 : 0;
    // The pixel data starts after both headers and the palette, at 4 bytes per palette entry.
    const std::uint32_t offset = 14 + 40 + paletteBytes;
    const std::uint32_t size = offset + static_cast<std::uint32_t>(stride * height);
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, size);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    // A negative height marks top-down row order; the cast keeps its two's-complement bits.
    Put32(out, static_cast<std::uint32_t>(topDown ? -height : height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bits));
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(stride * height));
    // 2835 pixels per metre, about 72 per inch, in both directions.
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, bits == 8 ? static_cast<std::uint32_t>(palette.size()) : 0);
    Put32(out, 0);
    if (bits == 8)
        for (const std::uint32_t colour : palette)
            Put32(out, colour & 0xFFFFFF);
    for (int stored = 0; stored < height; ++stored) {
        // A bottom-up file stores the last picture row first. The pixels arrive top row first, so
        // the row index is flipped unless topDown is set.
        const int row = topDown ? stored : height - 1 - stored;
        const std::size_t start = out.size();
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(row * width + x)];
            if (bits == 8) {
                out.push_back(static_cast<std::uint8_t>(p));
            } else {
                // Stored as blue, green, red: the low byte of 0xRRGGBB comes first, and 32 bits
                // add a zero fourth byte.
                out.push_back(static_cast<std::uint8_t>(p));
                out.push_back(static_cast<std::uint8_t>(p >> 8));
                out.push_back(static_cast<std::uint8_t>(p >> 16));
                if (bits == 32)
                    out.push_back(0);
            }
        }
        // Pads the row out to stride with zeros.
        out.resize(start + static_cast<std::size_t>(stride), 0);
    }
    return out;
}

inline void Save(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    // The temporary stream closes when the statement ends; a failure to open or write is not
    // reported.
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

}
