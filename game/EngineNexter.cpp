/*
 * A scene whose constructor and four overrides do nothing.
 */
#include "game/EngineNexter.h"

EngineNexter::EngineNexter() = default;
void EngineNexter::Update() {}
void EngineNexter::PostUpdate() {}
void EngineNexter::Collide() {}
void EngineNexter::Draw() {}
