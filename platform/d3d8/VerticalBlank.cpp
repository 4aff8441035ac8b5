/*
 * Paces presents on a fixed grid of blank times laid from construction, and sleeps until the
 * grid's next point.
 */
#include "platform/d3d8/VerticalBlank.h"

#include <thread>

VerticalBlank::VerticalBlank(unsigned int refreshRateHz)
    : origin(Clock::now()),
      period(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / refreshRateHz)))
{
}

void VerticalBlank::Wait()
{
    std::this_thread::sleep_until(Next(origin, period, Clock::now()));
}

VerticalBlank::Clock::time_point VerticalBlank::Next(Clock::time_point origin, Clock::duration period,
                                                     Clock::time_point now)
{
    if (now < origin)
        return origin;
    // This is the whole periods elapsed plus one. At 60 Hz, 40 ms after origin is 2 whole periods,
    // so the wait ends at the third blank, about 50 ms.
    return origin + period * ((now - origin) / period + 1);
}
