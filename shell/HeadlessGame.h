#pragma once
// The game run tick by tick without a window, input devices, drawing or audio: the main window's
// tick order on the scene machine, with each tick's live input mask given by the caller. The
// recorder, the replay tests and the tools share it. One instance at a time: the engine is global.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/TalBehave.h"
#include "shell/KnownObjects.h"

class KVBoss;

// What a tick left behind.
struct HeadlessState {
    // Ticks since the last Start; the scene's first tick is tick 1.
    std::int32_t Tick;
    std::int32_t Score;
    std::int32_t Lives;
    std::int32_t Stage;
    std::int32_t RequestedScene;
    // The scene that ran in this tick.
    std::int32_t SceneId;
    float PlayerX;
    float PlayerY;
    // KVPlayer::PlayerState of the ship, -1 outside a game scene.
    std::int32_t PlayerState;
    bool PlayerInControl;
    bool PlayerVulnerable;
    // The boss of the first three stages is alive (StageBoss).
    bool BossAlive;
    // GameState::Chain and GameState::Rank.
    std::int32_t Chain;
    float Rank;
    // crt::RandomState.
    std::uint32_t RandomState;
    std::array<std::int32_t, TalBehave::LayerCount> LayerObjects;
    // Every object, layer by layer from 0, each layer in list order (oldest first).
    std::vector<ObjectState> Objects;
};

class HeadlessGame {
public:
    HeadlessGame();
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Ends any running scene and starts what the title starts: a demo of the stage (high score
    // not recorded) or a played game, at rank 1.
    void Start(bool demo, std::int32_t stage);
    // The replay stream reads this recording instead of the stage's built-in one; null restores
    // the built-in ones. The recording must outlive the ticks that read it.
    void ReplayFrom(const std::uint32_t* recording);
    // One tick of the main window's order, undrawn, with this live mask.
    void Tick(std::uint32_t liveMask);
    HeadlessState State() const;
    // The boss of the first three stages while it lives, else null.
    const KVBoss* StageBoss() const;

private:
    const std::uint32_t* Recording = nullptr;
    std::int32_t Ticks = 0;
};
