/*
 * The title scene first stops the music, then scrolls the logo up 2 pixels per update until it
 * rests, or rests it at once on a press of either button. It then waits, spawning a KVLight every
 * 16 updates. A start press leads to the game after a 120-update delay, and otherwise a demo
 * starts after 720 updates, cycling through stages 1 to 3. Update also runs teUpdateAll so the
 * lights move. Draw shows the logo, the lights, the credit line and a blinking prompt.
 */
#include "game/scenes/EngineTitle.h"

#include "engine/TalAscii.h"
#include "engine/TalBehave.h"
#include "engine/TalInput.h"
#include "engine/TalSprite.h"
#include "engine/TalWave.h"
#include "game/effects/KVLight.h"
#include "game/scenes/SpriteFlush.h"
#include "game/state/FrameCounters.h"
#include "game/state/GameState.h"

#include <string_view>

namespace {

constexpr std::int32_t StopMusic = 0;
constexpr std::int32_t LogoScroll = 1;
constexpr std::int32_t LogoInPlace = 2;
constexpr std::int32_t WaitForStart = 3;
constexpr std::int32_t StartPressed = 4;

// Scrolling from 736 to 276 takes 460 pixels at 2 per update, which is 230 updates.
constexpr float LogoStartY = 736.0f;
constexpr float LogoRestY = 276.0f;
constexpr std::int32_t LightInterval = 16;
constexpr std::int32_t DemoWait = 720;
constexpr std::int32_t StartWait = 120;
constexpr std::int32_t DemoStageCount = 3;
constexpr std::int32_t StartSound = 11;

constexpr std::uint32_t Button1 = 0x001;
constexpr std::uint32_t Button2 = 0x002;

constexpr std::int32_t LogoCell = 0;
constexpr std::int32_t TitleSheet = 0;
constexpr std::int32_t LightSheet = 2;
constexpr std::int32_t SystemSheet = 1;

constexpr std::uint32_t White = 0xFFFFFFFF;
constexpr std::uint32_t Cyan = 0xFF00FFFF;
constexpr std::uint32_t Red = 0xFFFF0000;

constexpr std::string_view CreditLine = "2026 ORVIK DEVELOPERS";

constexpr bool InFont(std::string_view text)
{
    for (const char c : text) {
        if (c < 32 || c > 111) {
            return false;
        }
    }
    return true;
}

// The check runs at compile time, so a credit line outside the font stops the build.
static_assert(InFont(CreditLine), "the font holds the character codes 32..111 only");

bool FreshPress(std::uint32_t buttons)
{
    const TalInput* const input = TalInput::Instance;
    return (input->Current & ~input->Previous & buttons) != 0;
}

}

// DemoStage is static, so it survives between title scenes and the demos rotate through stages 1,
// 2 and 3.
std::int32_t EngineTitle::DemoStage = 1;

EngineTitle::EngineTitle()
    : Phase(StopMusic), Count(0), LogoY(LogoStartY), StartStage(1), StartRank(1.0f)
{
}

void EngineTitle::Update()
{
    switch (Phase) {
    case StopMusic:
        TalWave::StopMusic();
        Phase = LogoScroll;
        [[fallthrough]];
    case LogoScroll:
        LogoY -= 2.0f;
        if (LogoY <= LogoRestY || FreshPress(Button1 | Button2)) {
            LogoY = LogoRestY;
            Phase = LogoInPlace;
        }
        break;
    case LogoInPlace:
        // LogoInPlace takes no update of its own and falls straight through, but it marks the
        // phase from which Draw shows the text.
        Phase = WaitForStart;
        [[fallthrough]];
    case WaitForStart:
        Count += 1;
        // The first light appears when Count reaches 16.
        if (Count % LightInterval == 0) {
            new KVLight();
        }
        // The press clears the count before the demo test, so it wins over a demo due this tick.
        if (FreshPress(Button1)) {
            TalWave::PlayEffect(StartSound);
            Count = 0;
            Phase = StartPressed;
        }
        if (Count > DemoWait) {
            TalEngine::RequestedScene = DEMO;
            // A demo always starts at rank 1.0 with the demo flag set.
            GameState::NewGame(DemoStage, 1.0f, true);
            DemoStage += 1;
            if (DemoStage > DemoStageCount) {
                DemoStage = 1;
            }
        }
        break;
    case StartPressed:
        Count += 1;
        // The game starts in the 121st update after the press.
        if (Count > StartWait) {
            TalEngine::RequestedScene = GAME;
            GameState::NewGame(StartStage, StartRank, false);
        }
        break;
    default:
        break;
    }
    TalEngine::teUpdateAll();
}

void EngineTitle::PostUpdate() {}
void EngineTitle::Collide() {}

void EngineTitle::Draw()
{
    TalSprite::Instance->PutCell(LogoCell, 320.0f, LogoY, 1.0f, 2.0f, White);
    FlushSprites(TitleSheet);
    TalBehave::DrawLayer(2);
    FlushSprites(LightSheet);

    TalAscii* const text = TalAscii::Instance;
    if (Phase >= LogoInPlace) {
        text->Column = 13;
        text->Row = 28;
        text->Scale = 2;
        text->Colour = White;
        // The string_view wraps a string literal, so data() points to text with a terminator.
        text->Print(CreditLine.data());
        text->Column = 16;
        text->Row = 26;
        if (Phase == StartPressed) {
            // After the press, the prompt shows in red only when Count / 8 is odd, so it flashes 8
            // updates off and 8 updates on.
            if ((Count / 8) % 2 == 1) {
                text->Colour = Red;
                text->Print("PUSH START");
            }
        } else {
            // While waiting, the prompt switches between white and cyan every 32 updates.
            text->Colour = (Count / 32) % 2 == 1 ? Cyan : White;
            text->Print("PUSH START");
        }
    }
    PrintFrameCounters();
    FlushSprites(SystemSheet);
}
