#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

// A picture of 0xRRGGBB pixels, row 0 at the top.
class Image {
public:
    Image(int width, int height, std::uint32_t fill);

    int Width() const { return width; }
    int Height() const { return height; }
    std::uint32_t At(int x, int y) const { return pixels[Index(x, y)]; }
    void Set(int x, int y, std::uint32_t rgb) { pixels[Index(x, y)] = rgb; }
    void Fill(int x, int y, int w, int h, std::uint32_t rgb);

    // 24-bit uncompressed, bottom-up, with the 40-byte info header the game's loader reads.
    void WriteBmp(const std::filesystem::path& file) const;

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }

    int width;
    int height;
    std::vector<std::uint32_t> pixels;
};
