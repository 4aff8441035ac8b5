/*
 * A background star. It starts at a random place with a fall speed from 1 to 4 and one of three
 * six-cell strips starting at cells 92, 98 and 104. Each Update moves it down and wraps it to the
 * top at a new x. A countdown timer runs its twinkle frames.
 */
#include "game/effects/KVStar.h"

#include "engine/TalSprite.h"
#include "platform/crt/Runtime.h"

namespace {

constexpr std::int32_t OwnLayer = 2;
constexpr std::int32_t LastFrame = 5;
constexpr std::int32_t UpdatesPerFrame = 8;

float Uniform()
{
    return static_cast<float>(crt::rand()) / 32768.0f;
}

float RandomX()
{
    return Uniform() * 624.0f + 8.0f;
}

}

KVStar::KVStar() : TalBehave(OwnLayer)
{
    Y = Uniform() * 456.0f + 8.0f;
    X = RandomX();
    Z = 1.0f;
    Speed = Uniform() * 3.0f + 1.0f;
    // The two tests use separate random draws: 92 with chance 1/3, then 98 or 104 with half of the
    // remaining 2/3 each, so each strip gets about a third.
    if (Uniform() < 0.33333334f) {
        BaseCell = 92;
    } else if (Uniform() < 0.5f) {
        BaseCell = 98;
    } else {
        BaseCell = 104;
    }
    Frame = 0;
    // Timer 0 makes the first Update start frame 1 at once.
    Timer = 0;
}

// Frames 1..5 show for 8 updates each, then frame 0 rests for a random pause of 32..95 updates.
bool KVStar::Update()
{
    Y += Speed;
    // Below y = 484 the star restarts just above the top, at -4, with a new random x.
    if (Y > 484.0f) {
        X = RandomX();
        Y = -4.0f;
    }
    Timer -= 1;
    if (Timer > 0) {
        return true;
    }
    Timer = UpdatesPerFrame;
    Frame += 1;
    if (Frame > LastFrame) {
        Frame = 0;
        Timer = static_cast<std::int32_t>(Uniform() * 64.0f + 32.0f);
    }
    return true;
}

void KVStar::Draw()
{
    TalSprite::Instance->PutCell(BaseCell + Frame, X, Y, Z, 2.0f, 0xFFFFFFFF);
}
