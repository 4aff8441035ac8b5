#pragma once
// A rectangle of the X screen as 8-bit RGB, read back through ImageMagick's import.
#include <functional>
#include <vector>

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // An empty shot when the screen cannot be read.
    static Screenshot Take(int left, int top, int w, int h);

    const unsigned char* Pixel(int x, int y) const;
    // The pixels of [left, right) × [top, bottom) that pass the test.
    int Count(int left, int top, int right, int bottom, const std::function<bool(const unsigned char*)>& test) const;
    bool operator==(const Screenshot& other) const = default;
};
