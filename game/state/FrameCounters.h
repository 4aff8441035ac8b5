#pragma once

// The small counters of drawn frames and ticks per second in the bottom right corner.
void PrintFrameCounters();
