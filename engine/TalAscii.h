#pragma once
// The bitmap-text printer: one sprite cell per character on a grid of the 640×480 field.
#include "platform/d3d8/D3D8.h"

class TalAscii {
public:
    explicit TalAscii(int firstCell);
    ~TalAscii() = default;
    TalAscii(const TalAscii&) = delete;
    TalAscii& operator=(const TalAscii&) = delete;

    // Puts the text at the cursor and moves the cursor one row down.
    void Print(const char* text);
    void PrintValue(int value, const char* format);

    static TalAscii* Instance;

    int FirstCell;
    int Column = 0;
    int Row = 0;
    int CellSize = 8;
    int Scale = 2;
    D3DCOLOR Colour = 0xFFFFFFFF;
};

void CreateAscii(int firstCell);
void DisposeAscii();
