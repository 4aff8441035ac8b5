/*
 * Renders the sprite batch with one texture slot's sheet, then zeroes its counts for the next
 * batch.
 */
#include "game/scenes/SpriteFlush.h"

#include "engine/TalSprite.h"
#include "engine/TalX.h"

void FlushSprites(std::int32_t textureSlot)
{
    TalSprite::Instance->Render(TalX::txmDev8, TalX::TexArray[textureSlot]);
    TalSprite::VertexCount = 0;
    TalSprite::PrimitiveCount = 0;
}
