/*
 * Wave segments that only a Performance can take as their audio path, recording it in Owner;
 * unloading goes through that performance, and the destructor unloads a segment still downloaded.
 */
#include "platform/dmusic/WaveSegment.h"

#include <utility>

#include "platform/dmusic/Performance.h"

WaveSegment::WaveSegment(std::filesystem::path path, std::uint64_t size) : path(std::move(path)), size(size) {}

WaveSegment::~WaveSegment()
{
    if (Owner)
        Owner->UnloadSegment(*this);
}

HRESULT WaveSegment::Download(IUnknown* pAudioPath)
{
    auto* const performance = dynamic_cast<Performance*>(pAudioPath);
    if (!performance)
        return E_INVALIDARG;
    // A second download to the same performance succeeds without doing anything; one owned
    // elsewhere gets E_FAIL.
    if (Owner == performance)
        return S_OK;
    if (Owner)
        return E_FAIL;
    return performance->DownloadSegment(*this);
}

HRESULT WaveSegment::Unload(IUnknown* pAudioPath)
{
    auto* const performance = dynamic_cast<Performance*>(pAudioPath);
    // A null path, one that is not a Performance, or one that does not own the segment gets
    // E_INVALIDARG.
    if (!performance || Owner != performance)
        return E_INVALIDARG;
    performance->UnloadSegment(*this);
    return S_OK;
}

HRESULT WaveSegment::SetLoopPoints(MUSIC_TIME mtStart, MUSIC_TIME mtEnd)
{
    // The mixer repeats whole waves only.
    if (mtStart != 0 || mtEnd != 0)
        return E_INVALIDARG;
    return S_OK;
}

HRESULT WaveSegment::SetRepeats(DWORD dwRepeats)
{
    repeats = dwRepeats;
    return S_OK;
}

int WaveSegment::Loops() const
{
    // Counts above the int maximum clamp to it, so the cast never gives a negative; repeats 3
    // gives 3, four plays in all.
    constexpr DWORD MostLoops = 0x7FFFFFFF;
    if (repeats == DMUS_SEG_REPEAT_INFINITE)
        return -1;
    return static_cast<int>(repeats < MostLoops ? repeats : MostLoops);
}
