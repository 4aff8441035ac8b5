#pragma once
// Writes the recorded demos as the C++ header the game compiles in: each recording as runs of one
// mask, and what replaying it as its stage's demo reaches.
#include <cstdint>
#include <string>
#include <vector>

struct RecordedOutcome {
    std::int32_t TitleTick;
    bool StageClear;
    std::int32_t Score;
    std::int32_t Lives;
    // The tick the boss was destroyed in, 0 if it never was.
    std::int32_t BossTick;
};

struct Recording {
    std::vector<std::uint32_t> Masks;
    RecordedOutcome Outcome;
};

// False when the file could not be written.
bool WriteRecordingFile(const std::string& path, const std::vector<Recording>& recordings);
