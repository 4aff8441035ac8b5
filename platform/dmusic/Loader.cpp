/*
 * Converts UTF-16 file names into UTF-8 paths under the search directory, then walks only the RIFF
 * chunk headers and format fields to check that the file is laid out as a wave. A file that passes
 * is handed out as a WaveSegment holding its absolute path and size. Decoding waits for the
 * download. Until SetSearchDirectory succeeds, names resolve against the working directory.
 */
#include "platform/dmusic/Loader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/dmusic/WaveSegment.h"
#include "platform/win32/RegularFile.h"

namespace {

// One byte below 0x80, two below 0x800, three below 0x10000, else four; U+00E9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& text, char32_t code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// File names reach the file system in UTF-8; a lone surrogate becomes U+FFFD.
std::filesystem::path PathOf(const WCHAR* wide)
{
    std::string text;
    for (; *wide; ++wide) {
        char32_t code = *wide;
        // A high surrogate followed by a low one combines: D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600. A terminator after a high surrogate fails the range test, so the read
        // never passes the end.
        if (code >= 0xD800 && code < 0xDC00 && wide[1] >= 0xDC00 && wide[1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (wide[1] - 0xDC00);
            ++wide;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = 0xFFFD;
        }
        AppendUtf8(text, code);
    }
    return std::filesystem::path(text);
}

template <std::size_t N>
std::uint32_t Little32(const std::array<std::uint8_t, N>& bytes, std::size_t at)
{
    // The top byte is cast first so that its shift by 24 does not reach the sign bit of int.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

template <std::size_t N>
bool IsTag(const std::array<std::uint8_t, N>& bytes, std::size_t at, std::string_view tag)
{
    // There is no bounds check, so at plus the tag length must fit in N: here four-byte tags sit
    // at 0 or 8 of 12 bytes, or at 0 of 8.
    return std::equal(tag.begin(), tag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// Fills the bytes from the file at an offset; false when the file ends first or cannot be read.
template <std::size_t N>
bool ReadAt(int descriptor, std::uint64_t at, std::array<std::uint8_t, N>& bytes)
{
    for (std::size_t got = 0; got < N;) {
        // pread leaves the file offset alone; a short read resumes where it stopped, and EINTR
        // retries.
        const ssize_t n = pread(descriptor, bytes.data() + got, N - got, static_cast<off_t>(at + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// The wave's layout only: a format chunk that names channels and a rate, then a data chunk. Only
// the chunk headers are read, so music is not read whole; the mixer reads the samples, and
// refuses what it cannot decode, when the segment is downloaded.
bool IsWave(int descriptor, std::uint64_t fileSize)
{
    constexpr std::size_t ChunkHeader = 8;
    constexpr std::size_t FormatSize = 16;
    std::array<std::uint8_t, 12> riff{};
    if (!ReadAt(descriptor, 0, riff) || !IsTag(riff, 0, "RIFF") || !IsTag(riff, 8, "WAVE"))
        return false;
    bool format = false;
    // at starts at 12, which the RIFF read proves fits, and never passes fileSize, so the unsigned
    // subtraction cannot wrap.
    for (std::uint64_t at = riff.size(); fileSize - at >= ChunkHeader;) {
        std::array<std::uint8_t, ChunkHeader> header{};
        if (!ReadAt(descriptor, at, header))
            return false;
        const std::uint32_t size = Little32(header, 4);
        const std::uint64_t body = at + ChunkHeader;
        // Reaching data ends the walk with no size check, and it counts only after a valid format
        // chunk.
        if (IsTag(header, 0, "data"))
            return format;
        if (size > fileSize - body)
            return false;
        if (IsTag(header, 0, "fmt ")) {
            std::array<std::uint8_t, FormatSize> fields{};
            if (size < FormatSize || !ReadAt(descriptor, body, fields))
                return false;
            // Format body bytes 2-3 hold the channel count and bytes 4-7 the sample rate; both
            // must be nonzero.
            format = (fields[2] | fields[3] << 8) != 0 && Little32(fields, 4) != 0;
            if (!format)
                return false;
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1);
        // A 5-byte chunk at 12 moves the next header to 12 + 8 + 5 + 1 = 26.
        if (at > fileSize)
            return false;
    }
    return false;
}

// The file's size when it holds a wave, else nothing.
std::optional<std::uint64_t> WaveSize(const std::filesystem::path& path)
{
    int error = 0;
    const int descriptor = OpenRegularFile(path, error);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status {};
    std::optional<std::uint64_t> size;
    if (fstat(descriptor, &status) == 0 && IsWave(descriptor, static_cast<std::uint64_t>(status.st_size)))
        size = static_cast<std::uint64_t>(status.st_size);
    close(descriptor);
    return size;
}

}

HRESULT Loader::SetSearchDirectory(REFGUID rguidClass, WCHAR* pwzPath, BOOL)
{
    if (!pwzPath)
        return E_POINTER;
    if (!(rguidClass == GUID_DirectMusicAllTypes) && !(rguidClass == CLSID_DirectMusicSegment))
        return E_INVALIDARG;
    std::filesystem::path directory = PathOf(pwzPath);
    std::error_code error;
    // On failure the previous search directory stays.
    if (!std::filesystem::is_directory(directory, error))
        return E_FAIL;
    searchDirectory = std::move(directory);
    return S_OK;
}

HRESULT Loader::LoadObjectFromFile(REFGUID rguidClassID, REFGUID iidInterfaceID, WCHAR* pwzFilePath, void** ppObject)
{
    if (!ppObject || !pwzFilePath)
        return E_POINTER;
    *ppObject = nullptr;
    if (!(rguidClassID == CLSID_DirectMusicSegment))
        return E_INVALIDARG;
    if (!(iidInterfaceID == IID_IDirectMusicSegment8))
        return E_NOINTERFACE;
    std::error_code error;
    // An absolute file name replaces the search directory under operator/.
    const std::filesystem::path path = std::filesystem::absolute(searchDirectory / PathOf(pwzFilePath), error);
    if (error)
        return E_FAIL;
    const std::optional<std::uint64_t> size = WaveSize(path);
    if (!size)
        return E_FAIL;
    *ppObject = static_cast<IDirectMusicSegment8*>(new WaveSegment(path, *size));
    return S_OK;
}
