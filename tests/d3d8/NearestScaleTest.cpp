#include "platform/d3d8/NearestScale.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

TEST(NearestScale, EachPixelShowsThePicturePixelUnderItsCentre)
{
    struct Case {
        int width, height, outWidth, outHeight;
    };
    // Twice the size, a little larger, a fraction of it, stretched one way and shrunk the other.
    const Case cases[] = {{640, 480, 1280, 960}, {640, 480, 1365, 1024}, {640, 480, 213, 160}, {3, 2, 7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " to " << c.outWidth << "x" << c.outHeight);
        // Every picture pixel tells its place; the picture's bottom row comes first, as OpenGL reads it.
        std::vector<std::uint32_t> picture(static_cast<std::size_t>(c.width * c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                picture[static_cast<std::size_t>((c.height - 1 - y) * c.width + x)] =
                    static_cast<std::uint32_t>(y << 16 | x);
        // Rows two pixels wider than the result, whose ends must stay as they are.
        constexpr std::uint32_t Untouched = 0xDEADBEEF;
        const int stride = c.outWidth + 2;
        std::vector<std::uint32_t> out(static_cast<std::size_t>(stride * c.outHeight), Untouched);

        const NearestScale scale(c.width, c.height, c.outWidth, c.outHeight);
        scale.Apply(picture.data(), out.data(), static_cast<std::size_t>(stride));

        int wrong = 0;
        for (int y = 0; y < c.outHeight; ++y)
            for (int x = 0; x < stride; ++x) {
                const auto pictureX = static_cast<int>(std::floor((x + 0.5) * c.width / c.outWidth));
                const auto pictureY = static_cast<int>(std::floor((y + 0.5) * c.height / c.outHeight));
                const std::uint32_t want =
                    x < c.outWidth ? static_cast<std::uint32_t>(pictureY << 16 | pictureX) : Untouched;
                const std::uint32_t have = out[static_cast<std::size_t>(y * stride + x)];
                if (have != want && wrong++ == 0)
                    ADD_FAILURE() << "first wrong pixel at " << x << "," << y << std::hex << ": 0x" << have
                                  << " instead of 0x" << want;
            }
        EXPECT_EQ(wrong, 0);
    }
}
