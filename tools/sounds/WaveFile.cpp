/*
 * Writes StereoSamples as a RIFF/WAVE file of 16-bit stereo PCM at SampleRate, with a 44-byte
 * header and frames interleaved left then right, every number little-endian.
 */
#include "tools/sounds/WaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace {

// Low byte first, as RIFF requires.
void Put16(std::ofstream& out, std::uint16_t value)
{
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}

void Put32(std::ofstream& out, std::uint32_t value)
{
    Put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(value >> 16));
}

std::uint16_t ToPcm(float sample)
{
    // Samples are clamped to −1..1 and scaled by 32767, so −1 becomes −32767; the cast through
    // int16 keeps the two's complement bit pattern.
    const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
}

}  // namespace

void WriteWave(const std::string& path, const StereoSamples& samples)
{
    constexpr std::uint16_t Channels = 2;
    constexpr std::uint16_t BytesPerFrame = Channels * 2;
    const auto dataBytes = static_cast<std::uint32_t>(samples.Left.size() * BytesPerFrame);

    std::ofstream out(path, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + path);
    out.write("RIFF", 4);
    // The RIFF size counts the bytes after this field: "WAVE" (4), the fmt chunk (24) and the data
    // header (8), which make 36, plus the samples.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, Channels);
    Put32(out, SampleRate);
    // Byte rate: 44100 · 4 = 176400 bytes a second.
    Put32(out, SampleRate * BytesPerFrame);
    Put16(out, BytesPerFrame);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (std::size_t i = 0; i < samples.Left.size(); ++i) {
        Put16(out, ToPcm(samples.Left[i]));
        Put16(out, ToPcm(samples.Right[i]));
    }
    // The stream state is checked once at the end, which catches a failed write anywhere in the
    // file.
    if (!out) throw std::runtime_error("cannot write " + path);
}
