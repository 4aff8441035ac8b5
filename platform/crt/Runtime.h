#pragma once
// The run-time library's random numbers and trigonometry, as the recorded demos expect them.
// The generator is our own, never the C library's, so every platform draws the same numbers.
#include <cstdint>

namespace crt {

// 0..32767 from the linear congruential generator; the seed starts at 1.
int rand();
// Sets the seed, then draws and discards one number.
void srand(unsigned int seed);
// The generator's state, the seed the next rand() advances, for the demo replay's digest: two runs
// that drew as many numbers since the same srand are in the same state.
std::uint32_t RandomState();

// A float argument evaluated in double; the caller rounds the result to float where it uses it.
double sin(float angle);
double cos(float angle);
double atan2(float y, float x);

}
