#include "platform/dmusic/Performance.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/dmusic/AudioPath.h"
#include "platform/dmusic/WaveSegment.h"
#include "platform/sdl/SdlSubsystems.h"

namespace {

constexpr int PrimaryChannel = 0;
constexpr int MixFrequency = 44100;
constexpr int MixChannels = 2;
constexpr int MixChunkFrames = 1024;
constexpr LONG MasterVolumeMin = -20000;
constexpr LONG MasterVolumeMax = 2000;

// The mixer is one per process: one performance at a time holds it.
Performance* DeviceOwner = nullptr;

float GainOf(LONG hundredthsOfDecibel)
{
    return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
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
    if (Mix_OpenAudioDevice(MixFrequency, AUDIO_S16SYS, MixChannels, MixChunkFrames, nullptr, 0) != 0) {
        std::fprintf(stderr, "orvik: no audio device: %s\n", Mix_GetError());
        StopSdlSubsystem(SDL_INIT_AUDIO);
        return E_FAIL;
    }
    channels.assign(1, nullptr);
    Mix_AllocateChannels(1);
    defaultPath = new AudioPath;
    DeviceOwner = this;
    open = true;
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
    if (segment->Owner != this)
        return E_FAIL;
    const int channel = (dwFlags & DMUS_SEGF_SECONDARY) ? segment->Channel : PrimaryChannel;
    // Playing on a busy channel replaces what sounded there.
    if (Mix_PlayChannel(channel, segment->Chunk, segment->Loops()) < 0)
        return E_FAIL;
    return S_OK;
}

HRESULT Performance::StopEx(IUnknown* pObjectToStop, REFERENCE_TIME, DWORD)
{
    if (!open)
        return E_FAIL;
    if (!pObjectToStop) {
        Mix_HaltChannel(PrimaryChannel);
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
    if (segment->Owner == this && (Sounds(PrimaryChannel, *segment) || Sounds(segment->Channel, *segment)))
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
    const std::vector<std::uint8_t>& file = segment.File();
    Mix_Chunk* const chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
    if (!chunk)
        return E_FAIL;
    auto freeChannel = std::find(channels.begin() + 1, channels.end(), nullptr);
    if (freeChannel == channels.end()) {
        channels.push_back(nullptr);
        freeChannel = channels.end() - 1;
        Mix_AllocateChannels(static_cast<int>(channels.size()));
    }
    *freeChannel = &segment;
    segment.Owner = this;
    segment.Chunk = chunk;
    segment.Channel = static_cast<int>(freeChannel - channels.begin());
    return S_OK;
}

void Performance::UnloadSegment(WaveSegment& segment)
{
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
    for (const int channel : {PrimaryChannel, segment.Channel})
        if (Sounds(channel, segment))
            Mix_HaltChannel(channel);
}

bool Performance::Sounds(int channel, const WaveSegment& segment) const
{
    return Mix_Playing(channel) && Mix_GetChunk(channel) == segment.Chunk;
}

// Runs on the mixer thread over the finished mix: the master and path volumes, which may raise
// the level above the wave's own, with saturation.
void Performance::ApplyVolume(void* performance, std::uint8_t* stream, int length)
{
    const auto& self = *static_cast<const Performance*>(performance);
    const float gain = self.masterGain.load(std::memory_order_relaxed) * self.defaultPath->Gain();
    if (gain == 1.0f)
        return;
    const int samples = length / static_cast<int>(sizeof(Sint16));
    for (int i = 0; i < samples; ++i) {
        Sint16 sample;
        std::memcpy(&sample, stream + i * sizeof sample, sizeof sample);
        const long scaled = std::lround(sample * gain);
        sample = static_cast<Sint16>(std::clamp(scaled, -32768L, 32767L));
        std::memcpy(stream + i * sizeof sample, &sample, sizeof sample);
    }
}
