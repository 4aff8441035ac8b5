#pragma once
// A segment made of one wave file: the file's bytes until it is downloaded to a performance, then
// the wave decoded into the device's format and the mixer channel it plays on as a secondary
// segment. The bytes go with the download, so a segment is downloaded once.
#include <cstdint>
#include <vector>

#include "platform/dmusic/DirectMusic.h"

struct Mix_Chunk;
class Performance;

class WaveSegment final : public IDirectMusicSegment8 {
public:
    explicit WaveSegment(std::vector<std::uint8_t> file);

    HRESULT Download(IUnknown* pAudioPath) override;
    HRESULT Unload(IUnknown* pAudioPath) override;
    HRESULT SetLoopPoints(MUSIC_TIME mtStart, MUSIC_TIME mtEnd) override;
    HRESULT SetRepeats(DWORD dwRepeats) override;

    const std::vector<std::uint8_t>& File() const { return file; }
    // The mixer's loop count: -1 for ever, else the number of repeats after the first play.
    int Loops() const;

    // Kept by the performance the segment is downloaded to.
    Performance* Owner = nullptr;
    Mix_Chunk* Chunk = nullptr;
    int Channel = -1;

private:
    ~WaveSegment() override;

    std::vector<std::uint8_t> file;
    DWORD repeats = 0;
};
