#include "platform/d3d8/NearestScale.h"

#include <algorithm>
#include <cstdint>

namespace {

// The picture's index under the centre of pixel `i` of `outSize`: (i + 0.5) × size / outSize, in
// integers so that no rounding moves a pixel.
std::vector<int> Centres(int size, int outSize)
{
    std::vector<int> at(static_cast<std::size_t>(std::max(outSize, 0)));
    for (int i = 0; i < outSize; ++i)
        at[static_cast<std::size_t>(i)] =
            static_cast<int>((2 * std::int64_t{i} + 1) * size / (2 * std::int64_t{outSize}));
    return at;
}

}

NearestScale::NearestScale(int width, int height, int outWidth, int outHeight)
    : width(width), height(height), columns(Centres(width, outWidth)), rows(Centres(height, outHeight))
{
}

void NearestScale::Apply(const std::uint32_t* picture, std::uint32_t* out, std::size_t outStride) const
{
    const std::size_t outWidth = columns.size();
    for (std::size_t y = 0; y < rows.size(); ++y) {
        std::uint32_t* const line = out + y * outStride;
        // A row that shows the same picture row as the one above is a copy of it.
        if (y > 0 && rows[y] == rows[y - 1]) {
            std::copy_n(line - outStride, outWidth, line);
            continue;
        }
        const std::uint32_t* const source =
            picture + static_cast<std::size_t>(height - 1 - rows[y]) * static_cast<std::size_t>(width);
        for (std::size_t x = 0; x < outWidth; ++x)
            line[x] = source[columns[x]];
    }
}
