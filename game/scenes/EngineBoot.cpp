/*
 * The boot scene shows ten screens of random characters, each for 17 updates. Then it reveals a
 * check line every 49 updates, and after the third interval it requests the title scene. Draw
 * prints either the random screen or as many check lines as Count has reached.
 */
#include "game/scenes/EngineBoot.h"

#include "engine/TalAscii.h"
#include "game/scenes/SpriteFlush.h"
#include "platform/crt/Runtime.h"

namespace {

constexpr std::int32_t FillScreen = 0;
constexpr std::int32_t ShowScreen = 1;
constexpr std::int32_t CheckLines = 2;

constexpr std::int32_t ScreenCount = 10;
constexpr std::int32_t ScreenTicks = 16;
constexpr std::int32_t CheckLineCount = 3;
constexpr std::int32_t CheckLineTicks = 48;
constexpr std::int32_t SystemSheet = 1;
constexpr std::uint32_t White = 0xFFFFFFFF;

}

EngineBoot::EngineBoot() : Phase(FillScreen), Timer(0), Count(0), Lines{}
{
}

void EngineBoot::Update()
{
    switch (Phase) {
    case FillScreen:
        // If crt::rand returns 0 to 32767, each character falls in the codes 32 to 110. Lines was
        // zero-initialised and the last column is never written, so each row stays terminated for
        // Print.
        for (auto& line : Lines) {
            for (std::int32_t i = 0; i < LineLength; ++i) {
                line[i] = static_cast<char>(
                    static_cast<std::int32_t>(static_cast<float>(crt::rand()) / 32768.0f * 79.0f + 32.0f));
            }
        }
        // The fall-through decrement counts this update, and the timer goes below zero on the 17th
        // update.
        Timer = ScreenTicks;
        Phase = ShowScreen;
        [[fallthrough]];
    case ShowScreen:
        Timer -= 1;
        if (Timer < 0) {
            Count += 1;
            if (Count < ScreenCount) {
                Phase = FillScreen;
            } else {
                Phase = CheckLines;
                Timer = CheckLineTicks;
                Count = 0;
            }
        }
        break;
    case CheckLines:
        Timer -= 1;
        // Count 1 shows the second line, 2 shows the third, and reaching 3 requests the title
        // scene.
        if (Timer < 0) {
            Timer = CheckLineTicks;
            Count += 1;
            if (Count >= CheckLineCount) {
                TalEngine::RequestedScene = TITLE;
            }
        }
        break;
    default:
        break;
    }
}

void EngineBoot::PostUpdate() {}
void EngineBoot::Collide() {}

void EngineBoot::Draw()
{
    TalAscii* const text = TalAscii::Instance;
    text->Scale = 2;
    text->Colour = White;
    if (Phase == CheckLines) {
        text->Column = 8;
        text->Row = 2;
        text->Print("ROM0  OK");
        if (Count >= 1) {
            text->Row = 4;
            text->Print("ROM1  OK");
        }
        if (Count >= 2) {
            text->Row = 6;
            text->Print("RAM   OK");
        }
    } else {
        text->Column = 6;
        text->Row = 0;
        for (const auto& line : Lines) {
            text->Print(line);
        }
    }
    FlushSprites(SystemSheet);
}
