#pragma once
// The performance's default stereo path: it carries the path volume into the final mix.
#include <atomic>

#include "platform/dmusic/DirectMusic.h"

class AudioPath final : public IDirectMusicAudioPath8 {
public:
    HRESULT SetVolume(LONG lVolume, DWORD dwDuration) override;

    // Read by the mixer thread.
    float Gain() const { return gain.load(std::memory_order_relaxed); }

private:
    ~AudioPath() override = default;

    std::atomic<float> gain{1.0f};
};
