#pragma once
// Reads a RIFF wave of 16-bit PCM samples, as the build's sound generator writes them and the
// mixer plays them.
#include <filesystem>
#include <optional>
#include <vector>

struct Wave {
    int Channels = 0;
    int Rate = 0;
    int Bits = 0;
    std::vector<std::vector<int>> Samples;  // per channel

    double Seconds() const { return Samples.empty() ? 0.0 : static_cast<double>(Samples[0].size()) / Rate; }
};

// Chunk by chunk; nullopt unless it is well formed 16-bit PCM.
std::optional<Wave> ReadWave(const std::filesystem::path& path);
