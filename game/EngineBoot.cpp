/*
 * A boot scene whose constructor and four overrides do nothing.
 */
#include "game/EngineBoot.h"

EngineBoot::EngineBoot() = default;
void EngineBoot::Update() {}
void EngineBoot::PostUpdate() {}
void EngineBoot::Collide() {}
void EngineBoot::Draw() {}
