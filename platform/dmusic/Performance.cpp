#include "platform/dmusic/Performance.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/dmusic/AudioPath.h"
#include "platform/dmusic/Headroom.h"
#include "platform/dmusic/WaveFile.h"
#include "platform/dmusic/WaveSegment.h"
#include "platform/sdl/SdlSubsystems.h"

namespace {

constexpr int MixFrequency = 44100;
constexpr int MixChannels = 2;
constexpr LONG MasterVolumeMin = -20000;
constexpr LONG MasterVolumeMax = 2000;
// Waves up to this size (the effects) are decoded at download, so that their first play is
// instant; larger ones (the music) are only checked then and decoded, if ever, on their first
// secondary play.
constexpr std::size_t DecodedAtDownload = 512 * 1024;
static_assert(Headroom::MixerFullVolume == MIX_MAX_VOLUME);

// The mixer is one per process: one performance at a time holds it.
Performance* DeviceOwner = nullptr;

float GainOf(LONG hundredthsOfDecibel)
{
    return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

// The music stream counts plays where the channels count repeats; -1 is for ever in both.
int PlaysOf(const WaveSegment& segment)
{
    const int loops = segment.Loops();
    return loops < 0 || loops == INT_MAX ? -1 : loops + 1;
}

}

Performance::~Performance()
{
    CloseDown();
}

HRESULT Performance::InitAudio(IDirectMusic** ppDirectMusic, IDirectSound** ppDirectSound, HWND, DWORD dwDefaultPathType,
                               DWORD dwPChannelCount, DWORD, DMUS_AUDIOPARAMS* pParams)
{
    if (open || DeviceOwner)
        return E_FAIL;
    if (ppDirectMusic || ppDirectSound || pParams || dwDefaultPathType != DMUS_APATH_DYNAMIC_STEREO ||
        dwPChannelCount == 0)
        return E_INVALIDARG;
    if (!StartSdlSubsystem(SDL_INIT_AUDIO)) {
        std::fprintf(stderr, "orvik: no audio: %s\n", SDL_GetError());
        return E_FAIL;
    }
    // No allowed changes: a surround or mono device still gets the stereo 16-bit mix.
    if (Mix_OpenAudioDevice(MixFrequency, AUDIO_S16SYS, MixChannels, PeriodFrames, nullptr, 0) != 0) {
        std::fprintf(stderr, "orvik: no audio device: %s\n", Mix_GetError());
        StopSdlSubsystem(SDL_INIT_AUDIO);
        return E_FAIL;
    }
    channels.clear();
    defaultPath = new AudioPath;
    DeviceOwner = this;
    open = true;
    Mix_VolumeMusic(Headroom::MixVolume);
    Mix_SetPostMix(ApplyVolume, this);
    return S_OK;
}

HRESULT Performance::GetDefaultAudioPath(IDirectMusicAudioPath8** ppAudioPath)
{
    if (!ppAudioPath)
        return E_POINTER;
    *ppAudioPath = defaultPath;
    if (!defaultPath)
        return E_FAIL;
    defaultPath->AddRef();
    return S_OK;
}

HRESULT Performance::SetGlobalParam(REFGUID rguidType, void* pParam, DWORD dwSize)
{
    if (!pParam)
        return E_POINTER;
    if (!(rguidType == GUID_PerfMasterVolume) || dwSize != sizeof(LONG))
        return E_INVALIDARG;
    LONG volume;
    std::memcpy(&volume, pParam, sizeof volume);
    masterGain.store(GainOf(std::clamp(volume, MasterVolumeMin, MasterVolumeMax)), std::memory_order_relaxed);
    return S_OK;
}

HRESULT Performance::PlaySegmentEx(IUnknown* pSource, WCHAR*, IUnknown*, DWORD dwFlags, REFERENCE_TIME,
                                   IDirectMusicSegmentState**, IUnknown*, IUnknown*)
{
    if (!open)
        return E_FAIL;
    auto* const segment = dynamic_cast<WaveSegment*>(pSource);
    if (!segment)
        return E_POINTER;
    if (segment->Owner != this) {
        // Not downloaded here, it plays nothing; as the primary segment it still replaces the music.
        if (!(dwFlags & DMUS_SEGF_SECONDARY))
            ReleaseMusic();
        return E_FAIL;
    }
    if (!(dwFlags & DMUS_SEGF_SECONDARY))
        return PlayPrimary(*segment);
    if (!segment->Chunk)
        segment->Chunk = Mix_LoadWAV_RW(OpenWaveForMixer(segment->Path()), 1);
    // Playing on a busy channel replaces what sounded there.
    if (!segment->Chunk || Mix_PlayChannel(segment->Channel, segment->Chunk, segment->Loops()) < 0)
        return E_FAIL;
    return S_OK;
}

HRESULT Performance::PlayPrimary(WaveSegment& segment)
{
    Mix_Music* previous = nullptr;
    if (primary != &segment) {
        SDL_RWops* const wave = OpenWaveForMixer(segment.Path());
        Mix_Music* const next = wave ? Mix_LoadMUS_RW(wave, 1) : nullptr;
        if (!next) {
            ReleaseMusic();
            return E_FAIL;
        }
        previous = std::exchange(music, next);
        primary = &segment;
    }
    // The mixer swaps the music under its lock, so the old music sounds until the new one starts,
    // however long the new one took to load. Playing the music that sounds starts it again from
    // its beginning.
    const bool played = Mix_PlayMusic(music, PlaysOf(segment)) == 0;
    if (previous)
        Mix_FreeMusic(previous);
    if (!played) {
        ReleaseMusic();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT Performance::StopEx(IUnknown* pObjectToStop, REFERENCE_TIME, DWORD)
{
    if (!open)
        return E_FAIL;
    if (!pObjectToStop) {
        ReleaseMusic();
        return S_OK;
    }
    auto* const segment = dynamic_cast<WaveSegment*>(pObjectToStop);
    if (!segment)
        return E_INVALIDARG;
    StopSegment(*segment);
    return S_OK;
}

HRESULT Performance::IsPlaying(IDirectMusicSegment8* pSegment, IDirectMusicSegmentState*)
{
    if (!open)
        return E_FAIL;
    auto* const segment = dynamic_cast<WaveSegment*>(pSegment);
    if (!segment)
        return E_POINTER;
    if (segment->Owner == this && ((primary == segment && Mix_PlayingMusic()) || Mix_Playing(segment->Channel)))
        return S_OK;
    return S_FALSE;
}

HRESULT Performance::Stop(IDirectMusicSegment8* pSegment, IDirectMusicSegmentState* pSegmentState, MUSIC_TIME, DWORD)
{
    if (!open)
        return E_FAIL;
    if (pSegmentState)
        return E_INVALIDARG;
    if (!pSegment) {
        Mix_HaltChannel(-1);
        ReleaseMusic();
        return S_OK;
    }
    auto* const segment = dynamic_cast<WaveSegment*>(pSegment);
    if (!segment)
        return E_INVALIDARG;
    StopSegment(*segment);
    return S_OK;
}

HRESULT Performance::CloseDown()
{
    if (!open)
        return S_OK;
    Mix_HaltChannel(-1);
    ReleaseMusic();
    Mix_SetPostMix(nullptr, nullptr);
    for (WaveSegment* const segment : channels)
        if (segment)
            UnloadSegment(*segment);
    Mix_CloseAudio();
    StopSdlSubsystem(SDL_INIT_AUDIO);
    defaultPath->Release();
    defaultPath = nullptr;
    channels.clear();
    DeviceOwner = nullptr;
    open = false;
    return S_OK;
}

HRESULT Performance::DownloadSegment(WaveSegment& segment)
{
    if (!open)
        return E_FAIL;
    SDL_RWops* const wave = OpenWaveForMixer(segment.Path());
    Mix_Chunk* chunk = nullptr;
    if (segment.Size() <= DecodedAtDownload) {
        chunk = Mix_LoadWAV_RW(wave, 1);
        if (!chunk)
            return E_FAIL;
    } else {
        Mix_Music* const check = wave ? Mix_LoadMUS_RW(wave, 1) : nullptr;
        if (!check)
            return E_FAIL;
        Mix_FreeMusic(check);
    }
    auto freeChannel = std::find(channels.begin(), channels.end(), nullptr);
    if (freeChannel == channels.end()) {
        channels.push_back(nullptr);
        freeChannel = channels.end() - 1;
        Mix_AllocateChannels(static_cast<int>(channels.size()));
    }
    *freeChannel = &segment;
    segment.Owner = this;
    segment.Chunk = chunk;
    segment.Channel = static_cast<int>(freeChannel - channels.begin());
    Mix_Volume(segment.Channel, Headroom::MixVolume);
    return S_OK;
}

void Performance::UnloadSegment(WaveSegment& segment)
{
    if (primary == &segment)
        ReleaseMusic();
    // Freeing the chunk halts every channel that plays it.
    Mix_FreeChunk(segment.Chunk);
    channels[static_cast<std::size_t>(segment.Channel)] = nullptr;
    segment.Owner = nullptr;
    segment.Chunk = nullptr;
    segment.Channel = -1;
}

void Performance::StopSegment(const WaveSegment& segment)
{
    if (segment.Owner != this)
        return;
    if (primary == &segment)
        ReleaseMusic();
    Mix_HaltChannel(segment.Channel);
}

void Performance::ReleaseMusic()
{
    if (music) {
        Mix_HaltMusic();
        Mix_FreeMusic(music);
    }
    music = nullptr;
    primary = nullptr;
}

// Runs on the mixer thread over the finished mix: the headroom's make-up and the master and path
// volumes, which may raise the level above the wave's own, then the soft saturation.
void Performance::ApplyVolume(void* performance, std::uint8_t* stream, int length)
{
    const auto& self = *static_cast<const Performance*>(performance);
    const float gain =
        Headroom::Makeup * self.masterGain.load(std::memory_order_relaxed) * self.defaultPath->Gain();
    const int samples = length / static_cast<int>(sizeof(Sint16));
    for (int i = 0; i < samples; ++i) {
        Sint16 sample;
        std::memcpy(&sample, stream + i * sizeof sample, sizeof sample);
        sample = static_cast<Sint16>(std::lround(Headroom::Saturate(sample * gain)));
        std::memcpy(stream + i * sizeof sample, &sample, sizeof sample);
    }
}
