/*
 * The game scene; its constructor only stores the demo flag in GameState.
 */
#include "game/EngineGame.h"

#include "game/GameState.h"

EngineGame::EngineGame(bool demo)
{
    GameState::Demo = demo;
}

void EngineGame::Update() {}
void EngineGame::PostUpdate() {}
void EngineGame::Collide() {}
void EngineGame::Draw() {}
