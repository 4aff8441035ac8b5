/*
 * Drives the global engine without a window. The constructor creates the input instance and
 * initialises the engine, and Start ends any running scene and sets up a new game. Tick runs one
 * scene tick whose input comes from the recording and the caller's mask. State copies the game
 * globals and walks every layer's object list.
 */
#include "shell/HeadlessGame.h"

#include "engine/SceneTick.h"
#include "engine/TalEngine.h"
#include "engine/TalInput.h"
#include "game/bosses/KVBoss.h"
#include "game/player/KVPlayer.h"
#include "game/state/GameState.h"
#include "platform/crt/Runtime.h"

namespace {

// Every started game gets this rank, whether it is a demo or played.
constexpr float DemoRank = 1.0f;
// The layers that are searched for the ship and for the boss.
constexpr std::int32_t PlayerLayer = 9;
constexpr std::int32_t BossLayer = 5;

}

HeadlessGame::HeadlessGame()
{
    TalInput::Instance = new TalInput();
    TalEngine::teInitializeTalEngine(false, 0);
}

HeadlessGame::~HeadlessGame()
{
    // The same test as in Start: a scene is deleted only when the engine flag says one exists.
    if ((TalEngine::Flags & 1) != 0)
        TalEngine::teDeleteScene();
    delete TalInput::Instance;
    TalInput::Instance = nullptr;
}

void HeadlessGame::Start(bool demo, std::int32_t stage)
{
    if ((TalEngine::Flags & 1) != 0)
        TalEngine::teDeleteScene();
    GameState::NewGame(stage, DemoRank, demo);
    TalEngine::RequestedScene = demo ? DEMO : GAME;
    // Reset so that the first tick of the new scene reports Tick 1.
    Ticks = 0;
}

void HeadlessGame::ReplayFrom(const std::uint32_t* recording)
{
    Recording = recording;
}

void HeadlessGame::Tick(std::uint32_t liveMask)
{
    RunSceneTick(false, true, [this, liveMask] {
        TalInput& input = *TalInput::Instance;
        // The table is set again before every Update, so a recording given between ticks takes
        // effect on the next tick.
        if (Recording != nullptr)
            input.ReplayTable = Recording;
        input.Update();
        // Written after Update, so the caller's mask replaces whatever Update left in Current.
        input.Current = liveMask;
    });
    ++Ticks;
}

HeadlessState HeadlessGame::State() const
{
    HeadlessState state{};
    state.Tick = Ticks;
    state.Score = GameState::Score;
    state.Lives = GameState::Lives;
    state.Stage = GameState::Stage;
    state.RequestedScene = TalEngine::RequestedScene;
    state.SceneId = TalEngine::CurrentSceneId;
    state.PlayerX = GameState::PlayerPos[0];
    state.PlayerY = GameState::PlayerPos[1];
    // Stays -1 when the player layer holds no KVPlayer; if it holds several, the last one in the
    // list wins.
    state.PlayerState = -1;
    for (TalBehave* object = TalBehave::Heads[PlayerLayer]; object != nullptr; object = object->Next)
        if (const auto* const player = dynamic_cast<const KVPlayer*>(object))
            state.PlayerState = player->State;
    state.PlayerInControl = GameState::PlayerInControl;
    state.PlayerVulnerable = GameState::PlayerVulnerable;
    state.BossAlive = StageBoss() != nullptr;
    state.Chain = GameState::Chain;
    state.Rank = GameState::Rank;
    state.RandomState = crt::RandomState();
    // LayerObjects counts every object, including those that ReadObject reports as UnknownKind.
    for (std::int32_t layer = 0; layer < TalBehave::LayerCount; ++layer) {
        for (const TalBehave* object = TalBehave::Heads[layer]; object != nullptr; object = object->Next) {
            ++state.LayerObjects[static_cast<std::size_t>(layer)];
            state.Objects.push_back(ReadObject(*object));
        }
    }
    return state;
}

const KVBoss* HeadlessGame::StageBoss() const
{
    // dynamic_cast also accepts classes derived from KVBoss; the first match in list order is
    // returned.
    for (const TalBehave* object = TalBehave::Heads[BossLayer]; object != nullptr; object = object->Next)
        if (const auto* const boss = dynamic_cast<const KVBoss*>(object))
            return boss;
    return nullptr;
}
