/*
 * A scene that lasts one update between stages: it advances GameState::Stage, requests the game
 * scene and draws nothing.
 */
#include "game/scenes/EngineNexter.h"

#include "game/state/GameState.h"

EngineNexter::EngineNexter() = default;

void EngineNexter::Update()
{
    GameState::Stage += 1;
    TalEngine::RequestedScene = GAME;
}

void EngineNexter::PostUpdate() {}
void EngineNexter::Collide() {}
void EngineNexter::Draw() {}
