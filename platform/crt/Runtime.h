#pragma once
// The run-time library's random numbers and trigonometry, as the recorded demos expect them.
// The generator is our own, never the C library's, so every platform draws the same numbers.
namespace crt {

// 0..32767 from the linear congruential generator; the seed starts at 1.
int rand();
// Sets the seed, then draws and discards one number.
void srand(unsigned int seed);

// A float argument evaluated in double; the caller rounds the result to float where it uses it.
double sin(float angle);
double cos(float angle);
double atan2(float y, float x);

}
