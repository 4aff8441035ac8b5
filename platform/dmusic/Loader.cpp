#include "platform/dmusic/Loader.h"

#include <SDL.h>

#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/dmusic/WaveSegment.h"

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

bool IsWave(const std::vector<std::uint8_t>& file)
{
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, &spec, &samples, &length))
        return false;
    SDL_FreeWAV(samples);
    return true;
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
    std::ifstream stream(searchDirectory / PathOf(pwzFilePath), std::ios::binary);
    if (!stream)
        return E_FAIL;
    // Read in one piece: the music waves are megabytes each.
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    stream.seekg(0, std::ios::beg);
    if (size < 0)
        return E_FAIL;
    std::vector<std::uint8_t> file(static_cast<std::size_t>(size));
    stream.read(reinterpret_cast<char*>(file.data()), size);
    if (!stream || !IsWave(file))
        return E_FAIL;
    *ppObject = static_cast<IDirectMusicSegment8*>(new WaveSegment(std::move(file)));
    return S_OK;
}
