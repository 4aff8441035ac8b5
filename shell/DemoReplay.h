#pragma once
// A recording replayed as its stage's demo on the headless game, up to the tick the demo requests
// the title: where it ends, the tick its boss falls, and a digest of every tick's state on the way.
// The recorder writes this beside each recording; the replay tests compare it.
#include <cstdint>
#include <functional>

#include "shell/HeadlessGame.h"

struct DemoReplay {
    // The demo scene's tick (its first tick is 1) that requests the title, 0 if none did.
    std::int32_t TitleTick;
    std::int32_t Score;
    std::int32_t Lives;
    // The tick the boss was destroyed in, 0 if it never was.
    std::int32_t BossTick;
    // Every tick's HeadlessState up to the title's, in order: 64-bit FNV-1a over each field as a
    // 32-bit word, low byte first (floats by their bits, flags as 0 or 1), then over each object's
    // kind, position and velocity, so that it depends on the values alone, not on the layout, the
    // compiler or the optimiser.
    std::uint64_t Digest;
    // Objects of a class the digest does not know, summed over the ticks: the digest cannot tell
    // whether such an object moved, so a replay that meets one proves nothing.
    std::int32_t UnknownObjects;
};

// Starts the stage's demo on game (which replays the stage's built-in recording or the one it was
// pointed at) and runs it until it requests the title or tickLimit ticks have run. observe, when
// given, sees each tick's state.
DemoReplay ReplayDemo(HeadlessGame& game, std::int32_t stage, std::int32_t tickLimit,
                      const std::function<void(const HeadlessState&)>& observe = {});
