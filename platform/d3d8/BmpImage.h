#pragma once
// Decoding of Windows bitmap files (uncompressed 8-bit palette, 24-bit and 32-bit pixels) into
// ARGB pixels, top row first. Every size and offset is checked against the bytes at hand.
#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <filesystem>
#include <vector>

struct BmpImage {
    int Width = 0;
    int Height = 0;
    std::vector<DWORD> Pixels;
};

// False, with the image left empty, when the bytes are not a complete bitmap of a known form.
bool DecodeBmp(const std::vector<BYTE>& file, BmpImage& image);
// Reads the file whole and decodes it; false, with the image left empty, when it is not a regular
// file that can be read, or not a bitmap.
bool LoadBmp(const std::filesystem::path& name, BmpImage& image);
