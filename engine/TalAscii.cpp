/*
 * Prints text as sprite cells queued in TalSprite's batch, one per character; character c uses
 * cell FirstCell + c - 32, so FirstCell is the cell that holds the space.
 */
#include "engine/TalAscii.h"

#include "engine/TalSprite.h"

#include <cstdio>

namespace {

// The font holds the characters 32..111.
constexpr int FontFirst = 32;
constexpr int FontCells = 80;

}

TalAscii* TalAscii::Instance = nullptr;

TalAscii::TalAscii(int firstCell)
    : FirstCell(firstCell)
{
}

void TalAscii::Print(const char* text)
{
    const int column = Column;
    for (const char* p = text; *p != '\0'; ++p) {
        const int c = static_cast<signed char>(*p);
        const int cell = c + FirstCell - FontFirst;
        // Each character is centred in its grid square: with CellSize 8 and Scale 2, column 3, row
        // 1 gives x = 48 + 8 = 56 and y = 16 + 8 = 24.
        const int x = Column * CellSize * Scale + (CellSize / 2) * Scale;
        const int y = Row * CellSize * Scale + (CellSize / 2) * Scale;
        // A character outside the font would pick some other sprite: it keeps its column, blank.
        if (c >= FontFirst && c < FontFirst + FontCells)
            TalSprite::Instance->PutCell(cell, static_cast<float>(x), static_cast<float>(y), 1.0f,
                                         static_cast<float>(Scale), Colour);
        Column += 1;
    }
    // Restoring the start column makes successive Print calls stack left-aligned lines.
    Column = column;
    Row += 1;
}

void TalAscii::PrintValue(int value, const char* format)
{
    char buffer[32];
    // Output longer than 31 characters is cut to fit the buffer.
    std::snprintf(buffer, sizeof buffer, format, value);
    Print(buffer);
}

void CreateAscii(int firstCell)
{
    TalAscii::Instance = new TalAscii(firstCell);
}

void DisposeAscii()
{
    delete TalAscii::Instance;
    TalAscii::Instance = nullptr;
}
