/*
 * Keeps a picture as one row-major vector of 0xRRGGBB values, indexed by y * width + x, and writes
 * it out as a 24-bit BMP file. Fill and WriteBmp both work through Set and At.
 */
#include "tools/sprites/Image.h"

#include <fstream>
#include <stdexcept>

Image::Image(int width, int height, std::uint32_t fill)
    : width(width), height(height), pixels(static_cast<std::size_t>(width) * height, fill)
{
}

void Image::Fill(int x, int y, int w, int h, std::uint32_t rgb)
{
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            Set(column, row, rgb);
}

namespace {

void PutLittleEndian(std::vector<char>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}

void Image::WriteBmp(const std::filesystem::path& file) const
{
    constexpr std::uint32_t headerBytes = 14 + 40;
    // Each BMP row is padded to a multiple of four bytes: width 5 gives 15 bytes of colour,
    // rounded up to 16.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);

    std::vector<char> out;
    out.reserve(headerBytes + imageBytes);
    out.push_back('B');
    out.push_back('M');
    PutLittleEndian(out, headerBytes + imageBytes, 4);
    PutLittleEndian(out, 0, 4);
    // Pixel data starts right after the 14-byte file header and the 40-byte info header, at byte
    // 54.
    PutLittleEndian(out, headerBytes, 4);
    PutLittleEndian(out, 40, 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(height), 4);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, 24, 2);
    // Compression 0 means uncompressed; the 2835 pixels per metre that follow are about 72 dots
    // per inch.
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, imageBytes, 4);
    PutLittleEndian(out, 2835, 4);
    PutLittleEndian(out, 2835, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, 0, 4);
    // A positive height marks a bottom-up bitmap, so rows go out from the last one up to row 0.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            PutLittleEndian(out, At(x, y), 3);
        for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }

    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(out.data(), static_cast<std::streamsize>(out.size()));
    // A stream that failed to open also fails the write, so this one check covers both.
    if (!stream)
        throw std::runtime_error("cannot write " + file.string());
}
