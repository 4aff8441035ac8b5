#include "game/scenes/EngineGame.h"

#include "engine/TalAscii.h"
#include "engine/TalBehave.h"
#include "engine/TalInput.h"
#include "game/effects/KVStar.h"
#include "game/player/KVPlayer.h"
#include "game/scenes/SpriteFlush.h"
#include "game/stages/Schedule01.h"
#include "game/stages/Schedule02.h"
#include "game/stages/Schedule03.h"
#include "game/stages/Schedule04.h"
#include "game/stages/Schedule05.h"
#include "game/stages/Schedule06.h"
#include "game/state/FrameCounters.h"
#include "game/state/GameState.h"
#include "platform/crt/Runtime.h"

#include <array>

namespace {

constexpr unsigned RandomSeed = 920;
constexpr std::int32_t StarCount = 48;
constexpr std::uint32_t Button1 = 0x001;
constexpr std::int32_t SystemSheet = 1;
constexpr std::uint32_t White = 0xFFFFFFFF;

// Sound slot of the stage music, by stage % 3: stages 1, 4, 7... play slot 0.
constexpr std::array<std::int32_t, 3> StageMusicTable = {2, 0, 1};

// The script and the sprite sheet of a stage, by stage % 6: the six scripts repeat from the
// seventh stage on, and the three stage sheets take turns.
struct StageEntry {
    void (*CreateScript)();
    std::int32_t TextureSlot;
};

constexpr std::array<StageEntry, 6> StageSetup = {{
    {[] { new Schedule06(); }, 4},
    {[] { new Schedule01(); }, 2},
    {[] { new Schedule02(); }, 3},
    {[] { new Schedule03(); }, 4},
    {[] { new Schedule04(); }, 2},
    {[] { new Schedule05(); }, 3},
}};

}

EngineGame::EngineGame(bool demo)
{
    crt::srand(RandomSeed);
    GameState::Demo = demo;
    new KVPlayer();
    for (std::int32_t i = 0; i < StarCount; ++i) {
        new KVStar();
    }
    GameState::StageMusic = StageMusicTable[GameState::Stage % 3];
    const StageEntry& stage = StageSetup[GameState::Stage % 6];
    stage.CreateScript();
    TextureSlot = stage.TextureSlot;
    TalInput* const input = TalInput::Instance;
    input->ReplayTable = TalInput::DemoRecordings[GameState::Stage % 3];
    input->ReplayIndex = 0;
    GameState::Chain = 0;
}

// The replay stands in for the live input only while the objects update; the demo's own abort
// test reads the live devices, so a recorded press never ends a demo.
void EngineGame::Update()
{
    TalInput* const input = TalInput::Instance;
    if (GameState::Demo) {
        input->Replay = true;
    }
    TalEngine::teUpdateAll();
    input->Replay = false;
    if (GameState::Demo && (input->Current & ~input->Previous & Button1) != 0) {
        TalEngine::RequestedScene = TITLE;
    }
}

void EngineGame::PostUpdate()
{
    TalEngine::tePostUpdateAll();
}

void EngineGame::Collide()
{
    TalEngine::teCollideAll();
}

void EngineGame::Draw()
{
    for (const std::int32_t layer : {2, 12, 3}) {
        TalBehave::DrawLayer(layer);
    }
    FlushSprites(TextureSlot);
    for (const std::int32_t layer : {5, 6, 8, 9, 11}) {
        TalBehave::DrawLayer(layer);
    }
    FlushSprites(TextureSlot);
    TalBehave::DrawLayer(10);
    FlushSprites(SystemSheet);

    TalAscii* const text = TalAscii::Instance;
    text->Scale = 2;
    text->Colour = White;
    text->Column = 1;
    text->Row = 0;
    text->PrintValue(GameState::Score, "SCORE %07d");
    text->Column = 16;
    text->Row = 0;
    text->PrintValue(GameState::HiScore, "HI %07d");
    for (std::int32_t i = 0; i < GameState::Lives; ++i) {
        text->Column = i + 1;
        text->Row = 29;
        text->Print("o");
    }
    if (GameState::Lives < 0) {
        text->Column = 18;
        text->Row = 13;
        text->Print("GAME");
        text->Print("OVER");
    }
    PrintFrameCounters();

    TalBehave::DrawLayer(0);
    FlushSprites(SystemSheet);
}
