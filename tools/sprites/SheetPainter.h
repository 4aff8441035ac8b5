#pragma once
#include "tools/sprites/ArtBook.h"
#include "tools/sprites/Image.h"

#include <string>
#include <vector>

struct Sheet {
    std::string Name;
    int Slot;
    Image Picture;
};

// Paints every design into the sheets of its cells' texture slot, one sheet per slot, in slot
// order. Throws ArtError when a cell has no picture, a picture has the wrong size or two designs
// claim one rectangle.
std::vector<Sheet> PaintSheets(const ArtBook& art);

// "chr2" for "pixel/chr2.bmp".
std::string SheetName(int slot);
