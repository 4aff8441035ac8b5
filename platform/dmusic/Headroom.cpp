/*
 * Soft-clips one sample: linear up to the knee, then a tanh-shaped approach toward the ceiling.
 */
#include "platform/dmusic/Headroom.h"

#include <cmath>

float Headroom::Saturate(float level)
{
    const float magnitude = std::abs(level);
    if (magnitude <= Knee)
        return level;
    constexpr float Room = Ceiling - Knee;
    return std::copysign(Knee + Room * std::tanh((magnitude - Knee) / Room), level);
}
