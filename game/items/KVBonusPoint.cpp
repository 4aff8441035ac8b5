/*
 * A score label for a collected bonus. The constructor writes the points into an 8-character
 * buffer, Update drifts the label right until Lifetime ends it, and Draw puts one sprite cell per
 * digit.
 */
#include "game/items/KVBonusPoint.h"

#include "engine/TalSprite.h"

#include <cstdio>

namespace {

constexpr float TextLead = 24.0f;
constexpr float Drift = 0.16666667f;
constexpr std::int32_t Lifetime = 96;
constexpr std::int32_t UpdatesPerColour = 4;
constexpr std::uint32_t Red = 0xFFFF0000;
constexpr std::uint32_t Yellow = 0xFFFFFF00;
// The digits '0'..'9' are the cells 110..119 of the system sheet.
constexpr std::int32_t DigitCellOffset = 62;
constexpr float Advance = 8.0f;

}

KVBonusPoint::KVBonusPoint(const float position[3], std::int32_t points)
    : TalBehave(OwnLayer)
    , Position{position[0] - TextLead, position[1], position[2]}
    , Count(0)
    , Text(new char[TextSize])
{
    // The "%6d" format pads with spaces, so 500 becomes "   500". Draw skips the spaces but still
    // advances past them, which keeps the digits right-aligned. snprintf stops at 7 characters
    // plus the terminator.
    std::snprintf(Text.get(), TextSize, "%6d", points);
}

bool KVBonusPoint::Update()
{
    Position[0] += Drift;
    Count += 1;
    return Count < Lifetime;
}

void KVBonusPoint::Draw()
{
    // Counts 0 to 3 draw red, 4 to 7 yellow, and so on.
    const std::uint32_t colour = (Count / UpdatesPerColour) % 2 == 1 ? Yellow : Red;
    float pen = Position[0];
    for (std::int32_t i = 0; i < TextSize && Text[i] != '\0'; ++i) {
        const char c = Text[i];
        if (c >= '0' && c <= '9')
            TalSprite::Instance->PutCell(c + DigitCellOffset, pen, Position[1], Position[2], 2.0f, colour);
        pen += Advance;
    }
}
