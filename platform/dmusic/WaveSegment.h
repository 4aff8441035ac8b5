#pragma once
// A segment made of one wave file, known by its path. Played as the primary segment it streams
// from the file; played as a secondary segment it plays a decoded copy on the mixer channel of
// its own.
#include <cstdint>
#include <filesystem>

#include "platform/dmusic/DirectMusic.h"

struct Mix_Chunk;
class Performance;

class WaveSegment final : public IDirectMusicSegment8 {
public:
    WaveSegment(std::filesystem::path path, std::uint64_t size);

    HRESULT Download(IUnknown* pAudioPath) override;
    HRESULT Unload(IUnknown* pAudioPath) override;
    HRESULT SetLoopPoints(MUSIC_TIME mtStart, MUSIC_TIME mtEnd) override;
    HRESULT SetRepeats(DWORD dwRepeats) override;

    const std::filesystem::path& Path() const { return path; }
    // The file's size when it was loaded.
    std::uint64_t Size() const { return size; }
    // The mixer's loop count: -1 for ever, else the number of repeats after the first play.
    int Loops() const;

    // Kept by the performance the segment is downloaded to. Chunk stays null until the segment
    // is first played as a secondary segment, unless the wave is small enough to decode at once.
    Performance* Owner = nullptr;
    Mix_Chunk* Chunk = nullptr;
    int Channel = -1;

private:
    ~WaveSegment() override;

    std::filesystem::path path;
    std::uint64_t size;
    DWORD repeats = 0;
};
