#pragma once
#include <cstdint>

// Draws everything the sprite batch holds with the sheet of one texture slot and empties the batch.
void FlushSprites(std::int32_t textureSlot);
