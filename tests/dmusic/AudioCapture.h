#pragma once
// Test waves and SDL's disk audio driver: write stereo waves in the device's own format
// (44100 Hz, 16 bits), of constant levels or given samples, send the mix to a raw file, and read
// it back as runs of levels or as samples.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace AudioCapture {

constexpr int Frequency = 44100;

struct LevelRun {
    int Level;
    long Frames;
};

// One piece of a test wave: a constant level held for a number of milliseconds.
struct Piece {
    int Level;
    int Milliseconds;
};

constexpr long FramesOf(int milliseconds)
{
    return static_cast<long>(Frequency) * milliseconds / 1000;
}

// What pads a wave: an unknown chunk, which decoders skip, or an INFO list without entries,
// which the mixer's music decoder reads whole and searches byte by byte for its tags whenever it
// opens the file: music that is slow to open (some 12 ms a MiB on a quick machine).
enum class Padding { Skipped, ReadAtOpen };

// Interleaved stereo samples. Padding puts a chunk of that many bytes before the samples, which
// makes a large file of a short sound; a format tag other than 1 (PCM) names a coding the mixer
// may not know.
inline void WriteSamples(const std::filesystem::path& file, const std::vector<std::int16_t>& samples,
                         std::uint32_t padding = 0, std::uint16_t formatTag = 1, Padding kind = Padding::Skipped)
{
    const auto put32 = [](std::string& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const auto put16 = [](std::string& out, std::uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    const std::uint32_t paddingChunk = padding == 0 ? 0 : 8 + padding + (padding & 1);
    std::string out = "RIFF";
    put32(out, 36 + paddingChunk + dataSize);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, formatTag);
    put16(out, 2);
    put32(out, Frequency);
    put32(out, Frequency * 4);
    put16(out, 4);
    put16(out, 16);
    if (padding != 0) {
        const bool list = kind == Padding::ReadAtOpen && padding >= 4;
        out += list ? "LIST" : "junk";
        put32(out, padding);
        if (list)
            out += "INFO";
        out.append(padding + (padding & 1) - (list ? 4 : 0), '\0');
    }
    out += "data";
    put32(out, dataSize);
    for (const std::int16_t s : samples)
        put16(out, static_cast<std::uint16_t>(s));
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << out;
}

inline void WriteWave(const std::filesystem::path& file, std::initializer_list<Piece> pieces,
                      std::uint32_t padding = 0, std::uint16_t formatTag = 1, Padding kind = Padding::Skipped)
{
    std::vector<std::int16_t> samples;
    for (const Piece& piece : pieces)
        samples.insert(samples.end(), static_cast<std::size_t>(FramesOf(piece.Milliseconds) * 2),
                       static_cast<std::int16_t>(piece.Level));
    WriteSamples(file, samples, padding, formatTag, kind);
}

// Every sample of the raw output, both channels interleaved.
inline std::vector<std::int16_t> ReadSamples(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                               (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    return samples;
}

// Sends the mixer's output to the file from the next audio start-up on.
inline void UseDiskDriver(const std::filesystem::path& file)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
}

// The left channel of the raw output from its first sound on, as runs of equal levels. Both
// channels carry the same waves, so the left one tells everything. Whether the device mixed some
// silence before the first play depends on timing, so that silence is left out.
inline std::vector<LevelRun> ReadRuns(const std::filesystem::path& file)
{
    const std::vector<std::int16_t> samples = ReadSamples(file);
    std::vector<LevelRun> runs;
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        const int level = samples[i];
        if (runs.empty() && level == 0)
            continue;
        if (!runs.empty() && runs.back().Level == level)
            ++runs.back().Frames;
        else
            runs.push_back({level, 1});
    }
    return runs;
}

inline std::vector<int> LevelsOf(const std::vector<LevelRun>& runs)
{
    std::vector<int> levels;
    for (const LevelRun& run : runs)
        levels.push_back(run.Level);
    return levels;
}

}
