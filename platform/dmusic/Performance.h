#pragma once
// The performance on SDL2_mixer. Mixer channel 0 plays the primary segment, so a new primary
// segment replaces the old one; every downloaded segment gets a further channel of its own for
// secondary play, so an effect restarts itself and sounds over the music and other effects.
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/dmusic/DirectMusic.h"

class AudioPath;
class WaveSegment;

class Performance final : public IDirectMusicPerformance8 {
public:
    HRESULT InitAudio(IDirectMusic** ppDirectMusic, IDirectSound** ppDirectSound, HWND hWnd,
                      DWORD dwDefaultPathType, DWORD dwPChannelCount, DWORD dwFlags,
                      DMUS_AUDIOPARAMS* pParams) override;
    HRESULT GetDefaultAudioPath(IDirectMusicAudioPath8** ppAudioPath) override;
    HRESULT SetGlobalParam(REFGUID rguidType, void* pParam, DWORD dwSize) override;
    HRESULT PlaySegmentEx(IUnknown* pSource, WCHAR* pwzSegmentName, IUnknown* pTransition, DWORD dwFlags,
                          REFERENCE_TIME i64StartTime, IDirectMusicSegmentState** ppSegmentState,
                          IUnknown* pFrom, IUnknown* pAudioPath) override;
    HRESULT StopEx(IUnknown* pObjectToStop, REFERENCE_TIME i64StopTime, DWORD dwFlags) override;
    HRESULT IsPlaying(IDirectMusicSegment8* pSegment, IDirectMusicSegmentState* pSegState) override;
    HRESULT Stop(IDirectMusicSegment8* pSegment, IDirectMusicSegmentState* pSegmentState, MUSIC_TIME mtTime,
                 DWORD dwFlags) override;
    HRESULT CloseDown() override;

    HRESULT DownloadSegment(WaveSegment& segment);
    void UnloadSegment(WaveSegment& segment);

private:
    ~Performance() override;

    static void ApplyVolume(void* performance, std::uint8_t* stream, int length);
    void StopSegment(const WaveSegment& segment);
    bool Sounds(int channel, const WaveSegment& segment) const;

    bool open = false;
    AudioPath* defaultPath = nullptr;
    std::atomic<float> masterGain{1.0f};
    // Indexed by mixer channel; entry 0, the primary channel, stays empty.
    std::vector<WaveSegment*> channels;
};
