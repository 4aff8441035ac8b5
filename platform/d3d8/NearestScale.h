#pragma once
// A picture scaled by nearest pixels: each pixel of the result shows the picture's pixel under its
// centre, whatever the two sizes.
#include <cstddef>
#include <cstdint>
#include <vector>

class NearestScale {
public:
    NearestScale(int width, int height, int outWidth, int outHeight);

    int OutWidth() const { return static_cast<int>(columns.size()); }
    int OutHeight() const { return static_cast<int>(rows.size()); }

    // `picture` holds the width × height pixels with its bottom row first, as OpenGL reads them
    // back; `out` receives the result top row first, its rows `outStride` pixels apart.
    void Apply(const std::uint32_t* picture, std::uint32_t* out, std::size_t outStride) const;

private:
    int width;
    int height;
    // For each column and row of the result, the picture's column and row (from the top) it shows.
    std::vector<int> columns;
    std::vector<int> rows;
};
