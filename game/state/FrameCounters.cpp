#include "game/state/FrameCounters.h"

#include "engine/TalAscii.h"
#include "shell/Main.h"

#include <cstdint>

namespace {

struct FrameRates {
    std::int32_t Draws;
    std::int32_t Ticks;
};

// The main window counts the rates; a scene run without it (as in the tests) prints zeros.
FrameRates MainWindowFrameRates()
{
    if (Form1 == nullptr)
        return {0, 0};
    return {Form1->DrawsPerSecond, Form1->TicksPerSecond};
}

}

void PrintFrameCounters()
{
    const FrameRates rates = MainWindowFrameRates();
    TalAscii* const text = TalAscii::Instance;
    text->Column = 76;
    text->Row = 57;
    text->Scale = 1;
    text->Colour = 0xFFFFFFFF;
    text->PrintValue(rates.Draws, "%03d");
    text->PrintValue(rates.Ticks, "%03d");
    text->Scale = 2;
}
