/*
 * Parses a RIFF WAVE file read whole into memory, walking its chunks until the data chunk and
 * splitting the interleaved 16-bit samples by channel. A fmt chunk must come first, and any
 * mismatch of sizes or format gives nullopt.
 */
#include "tests/support/WaveReader.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::uint32_t Little(const std::string& bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    // Assembles count bytes little-endian, the highest first: bytes 0x10 0x27 give 0x2710, which
    // is 10000.
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}

std::optional<Wave> ReadWave(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return std::nullopt;
    // The RIFF size counts everything after its first 8 bytes, so a truncated file or one with
    // trailing bytes is refused.
    if (Little(bytes, 4, 4) + 8 != bytes.size()) return std::nullopt;
    Wave wave;
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = Little(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        // A chunk running past the end of the file is refused rather than read short.
        if (body + size > bytes.size()) return std::nullopt;
        if (id == "fmt " && size >= 16) {
            // Format tag 1 is uncompressed PCM; any other encoding is refused.
            if (Little(bytes, body, 2) != 1) return std::nullopt;
            wave.Channels = static_cast<int>(Little(bytes, body + 2, 2));
            wave.Rate = static_cast<int>(Little(bytes, body + 4, 4));
            wave.Bits = static_cast<int>(Little(bytes, body + 14, 2));
            const std::uint32_t blockAlign = Little(bytes, body + 12, 2);
            // Each frame of 16-bit samples takes 2 bytes per channel, so stereo needs a block
            // alignment of 4.
            if (wave.Bits != 16 || wave.Channels < 1 || blockAlign != 2u * wave.Channels) return std::nullopt;
            haveFormat = true;
        } else if (id == "data") {
            // Data before any fmt chunk, or holding a partial frame, is refused.
            if (!haveFormat || size % (2u * wave.Channels) != 0) return std::nullopt;
            wave.Samples.assign(wave.Channels, {});
            // Sample i goes to channel i modulo Channels: in stereo the even samples go left and
            // the odd ones right.
            for (std::size_t i = 0; i < size / 2; ++i)
                wave.Samples[i % wave.Channels].push_back(
                    static_cast<std::int16_t>(Little(bytes, body + 2 * i, 2)));
            return wave;
        }
        // Chunks are padded to an even length, so a 3-byte chunk is followed by one skipped pad
        // byte.
        at = body + size + (size & 1);
    }
    // Running out of chunks without finding data gives nullopt.
    return std::nullopt;
}
