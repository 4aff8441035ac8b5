#pragma once
// The performance on SDL2_mixer. The primary segment streams from its file through the mixer's
// one music stream, so a new primary segment replaces the old one and no music is held decoded;
// every downloaded segment gets a mixer channel of its own for secondary play, so an effect
// restarts itself and sounds over the music and other effects.
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/dmusic/DirectMusic.h"

struct _Mix_Music;
class AudioPath;
class WaveSegment;

class Performance final : public IDirectMusicPerformance8 {
public:
    // The mixer mixes this many frames at a time: its period, 23 ms at 44100 Hz.
    static constexpr int PeriodFrames = 1024;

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
    HRESULT PlayPrimary(WaveSegment& segment);
    void StopSegment(const WaveSegment& segment);
    void ReleaseMusic();

    bool open = false;
    AudioPath* defaultPath = nullptr;
    std::atomic<float> masterGain{1.0f};
    // Indexed by mixer channel.
    std::vector<WaveSegment*> channels;
    // The primary segment and the music stream open on its file, kept until it is replaced or
    // stopped, also after it has played to its end.
    const WaveSegment* primary = nullptr;
    _Mix_Music* music = nullptr;
};
