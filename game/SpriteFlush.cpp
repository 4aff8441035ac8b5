/*
 * Draws the batched quads with one texture slot's sheet and empties the batch for the next ones.
 */
#include "game/SpriteFlush.h"

#include "engine/TalSprite.h"
#include "engine/TalX.h"

void FlushSprites(std::int32_t textureSlot)
{
    TalSprite* const sprite = TalSprite::Instance;
    sprite->Render(TalX::txmDev8, TalX::TexArray[textureSlot]);
    sprite->VertexCount = 0;
    sprite->PrimitiveCount = 0;
}
