#pragma once
// The vertical blank a full-screen device presents on. The display mode is never changed, so the
// screen may refresh at another rate than the one asked for, or the driver may offer no swap
// control at all; the game's speed rests on the presents coming at the rate asked for (60 Hz: two
// ticks a present), so the device waits for blanks of its own at that rate.
#include <chrono>

class VerticalBlank {
public:
    using Clock = std::chrono::steady_clock;

    explicit VerticalBlank(unsigned int refreshRateHz);

    // Sleeps until the next blank after now.
    void Wait();

    // The first blank strictly after `now` on the grid of blanks that starts at `origin`.
    static Clock::time_point Next(Clock::time_point origin, Clock::duration period, Clock::time_point now);

private:
    const Clock::time_point origin;
    const Clock::duration period;
};
