/*
 * The title scene; its constructor and four overrides do nothing.
 */
#include "game/EngineTitle.h"

EngineTitle::EngineTitle() = default;
void EngineTitle::Update() {}
void EngineTitle::PostUpdate() {}
void EngineTitle::Collide() {}
void EngineTitle::Draw() {}
