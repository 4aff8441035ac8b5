#pragma once
// Writes the recorded demos as the C++ header the game compiles in: each recording as runs of one
// mask, and what replaying it as its stage's demo reaches, with the digest of its ticks.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/DemoReplay.h"

struct Recording {
    std::vector<std::uint32_t> Masks;
    DemoReplay Outcome;
};

// False when the file could not be written.
bool WriteRecordingFile(const std::string& path, const std::vector<Recording>& recordings);
