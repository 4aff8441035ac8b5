/*
 * Keeps one shared 32-bit seed. rand advances it with unsigned wraparound and returns bits 16 to
 * 30, so results stay in 0..32767.
 */
#include "platform/crt/Runtime.h"

#include <cmath>
#include <cstdint>

namespace crt {

namespace {

std::uint32_t Seed = 1;

}

int rand()
{
    Seed = Seed * 0x015A4E35u + 1u;
    return static_cast<int>((Seed >> 16) & 0x7FFFu);
}

void srand(unsigned int seed)
{
    Seed = seed;
    rand();
}

std::uint32_t RandomState()
{
    return Seed;
}

double sin(float angle)
{
    return std::sin(static_cast<double>(angle));
}

double cos(float angle)
{
    return std::cos(static_cast<double>(angle));
}

double atan2(float y, float x)
{
    return std::atan2(static_cast<double>(y), static_cast<double>(x));
}

}
