/*
 * Turns a path volume in hundredths of a decibel into a linear gain: -2000 gives 0.1, and 0 gives
 * 1.
 */
#include "platform/dmusic/AudioPath.h"

#include <cmath>

namespace {

constexpr LONG PathVolumeMin = -9600;
constexpr LONG PathVolumeMax = 0;

}

HRESULT AudioPath::SetVolume(LONG lVolume, DWORD)
{
    if (lVolume < PathVolumeMin || lVolume > PathVolumeMax)
        return E_INVALIDARG;
    gain.store(static_cast<float>(std::pow(10.0, lVolume / 2000.0)), std::memory_order_relaxed);
    return S_OK;
}
