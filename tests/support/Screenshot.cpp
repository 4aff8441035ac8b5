/*
 * Runs ImageMagick's import to write the cropped root window as a binary PPM named shot.ppm in the
 * working directory, then loads its header and pixels into width, height and rgb.
 */
#include "tests/support/Screenshot.h"

#include <cstdlib>
#include <fstream>
#include <string>

Screenshot Screenshot::Take(int left, int top, int w, int h)
{
    // +repage drops the crop offset from the image; -depth 8 gives the maximum of 255 that the
    // header check below demands.
    const std::string command = "import -window root -crop " + std::to_string(w) + "x" + std::to_string(h) + "+" +
        std::to_string(left) + "+" + std::to_string(top) + " +repage -depth 8 shot.ppm";
    Screenshot shot;
    if (std::system(command.c_str()) != 0)
        return shot;
    std::ifstream in("shot.ppm", std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> shot.width >> shot.height >> maximum;
    // Skips the single whitespace byte that separates the header's maximum from the raw pixels.
    in.get();
    if (magic != "P6" || maximum != 255)
        return Screenshot{};
    shot.rgb.resize(static_cast<std::size_t>(shot.width) * shot.height * 3);
    in.read(reinterpret_cast<char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size()));
    return shot;
}

const unsigned char* Screenshot::Pixel(int x, int y) const
{
    // Three bytes per pixel, row by row: in a shot 10 wide, pixel (2, 1) starts at byte (1 × 10 +
    // 2) × 3 = 36.
    return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
}

int Screenshot::Count(int left, int top, int right, int bottom,
                      const std::function<bool(const unsigned char*)>& test) const
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += test(Pixel(x, y)) ? 1 : 0;
    return count;
}
