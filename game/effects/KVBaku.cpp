/*
 * One explosion piece: its cell starts at 19 minus its delay and advances every 6 updates. It is
 * drawn only from cell 19 on and removed after cell 26, falling one pixel a tick all the while.
 * Burst scatters count pieces at random angles and distances around a centre.
 */
#include "game/effects/KVBaku.h"

#include "engine/TalSprite.h"
#include "platform/crt/Runtime.h"

namespace {

constexpr std::int32_t OwnLayer = 6;
constexpr std::int32_t FirstShownCell = 19;
constexpr std::int32_t LastCell = 26;
constexpr std::int32_t UpdatesPerCell = 6;
constexpr float Pi = 3.14159274f;

}

// A delay of 3 starts at cell 16, which stays hidden for 18 updates.
KVBaku::KVBaku(const float position[3], std::int32_t delay)
    : TalBehave(OwnLayer), X(position[0]), Y(position[1]), Z(position[2]), Cell(FirstShownCell - delay),
      Counter(0)
{
}

bool KVBaku::Update()
{
    Counter += 1;
    // An undelayed piece shows cells 19..26 for 6 updates each, 48 updates in all.
    if (Counter >= UpdatesPerCell) {
        Cell += 1;
        if (Cell > LastCell) {
            return false;
        }
        Counter = 0;
    }
    Y += 1.0f;
    return true;
}

void KVBaku::Draw()
{
    if (Cell >= FirstShownCell) {
        TalSprite::Instance->PutCell(Cell, X, Y, Z, 2.0f, 0xFFFFFFFF);
    }
}

// Each piece draws its angle first and its distance second.
void KVBaku::Burst(const float centre[3], std::int32_t count, float width, float base,
                   std::int32_t delayShift)
{
    for (std::int32_t i = 0; i < count; ++i) {
        // A rand value r maps to the angle (r / 16384 - 1) * pi, so r = 8192 gives -pi/2.
        const float a = (static_cast<float>(crt::rand()) / 16384.0f - 1.0f) * Pi;
        const float s = static_cast<float>(crt::sin(a));
        const float c = static_cast<float>(crt::cos(a));
        const float d = static_cast<float>(crt::rand()) / 32768.0f * width + base;
        // Sine goes to x and cosine to y, so angle 0 puts the piece a distance d straight below
        // the centre.
        const float position[3] = {centre[0] + d * s, centre[1] + d * c, centre[2]};
        // With delayShift 2, pieces 0..3 get delay 0 and pieces 4..7 get delay 1.
        new KVBaku(position, i >> delayShift);
    }
}

void KVBaku::Burst(const float centre[3], const BurstShape& shape)
{
    Burst(centre, shape.Count, shape.Width, shape.Base, shape.DelayShift);
}
