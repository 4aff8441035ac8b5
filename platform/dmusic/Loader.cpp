#include "platform/dmusic/Loader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/dmusic/WaveSegment.h"
#include "platform/win32/RegularFile.h"

namespace {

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

std::uint32_t Little32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

bool IsTag(const std::vector<std::uint8_t>& bytes, std::size_t at, std::string_view tag)
{
    return std::equal(tag.begin(), tag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// The wave's layout only: a format chunk that names channels and a rate, then a data chunk. The
// mixer reads the samples, and refuses what it cannot decode, when the segment is downloaded.
bool IsWave(const std::vector<std::uint8_t>& file)
{
    constexpr std::size_t ChunkHeader = 8;
    constexpr std::uint32_t FormatSize = 16;
    if (file.size() < 12 || !IsTag(file, 0, "RIFF") || !IsTag(file, 8, "WAVE"))
        return false;
    bool format = false;
    for (std::size_t at = 12; file.size() - at >= ChunkHeader;) {
        const std::uint32_t size = Little32(file, at + 4);
        const std::size_t body = at + ChunkHeader;
        if (IsTag(file, at, "data"))
            return format;
        if (size > file.size() - body)
            return false;
        if (IsTag(file, at, "fmt ")) {
            const bool channels = size >= FormatSize && (file[body + 2] | file[body + 3] << 8) != 0;
            format = channels && Little32(file, body + 4) != 0;
            if (!format)
                return false;
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1);
        if (at > file.size())
            return false;
    }
    return false;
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
    const std::filesystem::path path = std::filesystem::absolute(searchDirectory / PathOf(pwzFilePath), error);
    if (error)
        return E_FAIL;
    RegularFile file = ReadRegularFile(path);
    if (file.Result != FileRead::Read || !IsWave(file.Bytes))
        return E_FAIL;
    *ppObject = static_cast<IDirectMusicSegment8*>(new WaveSegment(path, std::move(file.Bytes)));
    return S_OK;
}
