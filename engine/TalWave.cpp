/*
 * Drives the game's audio through DirectMusic over COM. twInitializeWave clears the shared
 * globals, starts COM and, only if that works, builds the performance, its default audio path, the
 * master volume and a loader that looks in the current directory; Ready is true only when every
 * step succeeded. twLoadSegment fills one of the slots by loading a file, downloading it to the
 * performance and, for looping sounds, making it repeat forever. PlayMusic starts a slot as the
 * primary segment and PlayEffect restarts one as a secondary segment. twDisposeWave stops the
 * performance and releases everything, then ends COM; file names go through a small UTF-8 to
 * UTF-16 converter.
 */
#include "engine/TalWave.h"

#include <string>

#include "engine/DebugLog.h"
#include "platform/dmusic/Com.h"
#include "platform/win32/Directory.h"
#include "platform/win32/Timer.h"

namespace TalWave {

// Set true only when CoInitialize and every step of CreatePerformance succeed; the play functions
// test Performance, not this flag.
bool Ready = false;
IDirectMusicPerformance8* Performance = nullptr;
IDirectMusicAudioPath8* AudioPath = nullptr;
IDirectMusicLoader8* Loader = nullptr;
IDirectMusicSegment8* CurrentMusic = nullptr;
std::array<IDirectMusicSegment8*, SlotCount> Segments{};
// Stays -1 until PlayMusic first runs.
std::int32_t CurrentMusicIndex = -1;

namespace {

// The Windows MAX_PATH length; every buffer sized by it includes the terminating zero.
constexpr std::size_t MaxPath = 260;
// Passed to GUID_PerfMasterVolume, which DirectMusic reads in hundredths of a decibel.
constexpr LONG MasterVolume = 300;
// The channel count InitAudio asks for on the default stereo audio path.
constexpr DWORD PerformanceChannels = 64;
// Shut-down must not hang on a performance that never stops (one without a device, say).
constexpr int StopAttempts = 20;
// With 20 attempts, the retry loop in twDisposeWave waits at most about 100 ms in all.
constexpr DWORD StopRetryDelayMs = 5;
// The pause after stopping the music, before the whole performance is stopped.
constexpr DWORD StopSettleMs = 500;

// U+FFFD, the Unicode replacement character.
constexpr char32_t Replacement = 0xFFFD;

// The continuation bytes after a UTF-8 lead byte, or -1 for a byte that cannot lead.
int FollowingBytes(unsigned char lead)
{
    if (lead < 0x80)
        return 0;
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only start overlong two-byte
    // forms, so none of them may lead.
    if (lead < 0xC2)
        return -1;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    // 0xF0 to 0xF4 start four-byte forms; 0xF5 and above would encode values past U+10FFFF.
    if (lead < 0xF5)
        return 3;
    return -1;
}

// Decodes one character and steps past it; a malformed sequence gives the replacement character.
char32_t NextCharacter(const unsigned char*& bytes)
{
    // The lead byte is consumed before it is checked, so a bad lead still moves the caller forward
    // one byte and the loop in Widen always progresses.
    const unsigned char lead = *bytes++;
    const int follow = FollowingBytes(lead);
    if (follow < 0)
        return Replacement;
    // The mask keeps only the payload bits of the lead: 0x1F for one following byte, 0x0F for two,
    // 0x07 for three; for example 0xE2 gives 2.
    char32_t code = follow == 0 ? lead : lead & (0x3F >> follow);
    for (int i = 0; i < follow; ++i) {
        // The terminating zero fails this test, so a sequence cut short at the end of the string
        // stops here, and the failing byte is not consumed, so it is read again as a new lead. For
        // E2 82 AC, code goes 0x2, 0x82 and then 0x20AC.
        if ((*bytes & 0xC0) != 0x80)
            return Replacement;
        code = (code << 6) | (*bytes++ & 0x3F);
    }
    // Rejects surrogate code points and values beyond the Unicode range.
    if ((code >= 0xD800 && code < 0xE000) || code > 0x10FFFF)
        return Replacement;
    return code;
}

// A narrow name in the system's code page, UTF-8, as UTF-16, cut to fit MaxPath with its end mark.
void Widen(const char* text, WCHAR (&wide)[MaxPath])
{
    std::size_t out = 0;
    for (const auto* bytes = reinterpret_cast<const unsigned char*>(text); *bytes;) {
        const char32_t code = NextCharacter(bytes);
        const std::size_t units = code >= 0x10000 ? 2 : 1;
        // The >= keeps one unit free for the terminator, and a surrogate pair that would not fit
        // is dropped whole rather than split; with out at 258, a pair needs 260 and the loop
        // stops.
        if (out + units >= MaxPath)
            break;
        if (units == 2) {
            // Example: U+1F600 minus 0x10000 is 0xF600, giving 0xD83D here and 0xDE00 on the next
            // line.
            wide[out++] = static_cast<WCHAR>(0xD800 + ((code - 0x10000) >> 10));
            wide[out++] = static_cast<WCHAR>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            wide[out++] = static_cast<WCHAR>(code);
        }
    }
    // Always written, so an empty input gives an empty wide string.
    wide[out] = 0;
}

}

void twInitializeWave(HWND window)
{
    DebugLog::Line("<TalWave::twInitializeWave>");
    Ready = false;
    Performance = nullptr;
    AudioPath = nullptr;
    Loader = nullptr;
    CurrentMusic = nullptr;
    // Every global is cleared first so that a failure part-way leaves nulls wherever nothing was
    // created, which twDisposeWave relies on.
    Segments.fill(nullptr);
    CurrentMusicIndex = -1;

    DebugLog::Line(" <CoInitialize>");
    // CreatePerformance runs only once COM has started; on any failure Ready stays false.
    if (DebugLog::Verdict(SUCCEEDED(CoInitialize(nullptr))))
        Ready = CreatePerformance(window);
}

// Each step logs its outcome, and the first failure returns false, leaving the objects already
// made in the globals for twDisposeWave to release.
bool CreatePerformance(HWND window)
{
    DebugLog::Line("<TalWave::CreatePerformance>");

    DebugLog::Line(" <CoCreateInstance (CLSID_DirectMusicPerformance)>");
    if (!DebugLog::Verdict(SUCCEEDED(CoCreateInstance(CLSID_DirectMusicPerformance, nullptr, CLSCTX_INPROC,
                                                      IID_IDirectMusicPerformance8,
                                                      reinterpret_cast<void**>(&Performance)))))
        return false;

    DebugLog::Line(" <InitAudio>");
    // Null DirectMusic and DirectSound pointers let InitAudio create both itself, on a dynamic
    // stereo default path with all audio features.
    if (!DebugLog::Verdict(SUCCEEDED(Performance->InitAudio(nullptr, nullptr, window, DMUS_APATH_DYNAMIC_STEREO,
                                                            PerformanceChannels, DMUS_AUDIOF_ALL, nullptr))))
        return false;

    DebugLog::Line(" <GetDefaultAudioPath>");
    if (!DebugLog::Verdict(SUCCEEDED(Performance->GetDefaultAudioPath(&AudioPath))))
        return false;
    // Volume 0 on the audio path is no attenuation, applied at once with no fade.
    AudioPath->SetVolume(0, 0);

    DebugLog::Line(" <SetGlobalParam>");
    // SetGlobalParam takes a pointer to the data, so the constant is copied into a local first.
    LONG masterVolume = MasterVolume;
    if (!DebugLog::Verdict(
            SUCCEEDED(Performance->SetGlobalParam(GUID_PerfMasterVolume, &masterVolume, sizeof masterVolume))))
        return false;

    DebugLog::Line(" <CoCreateInstance (CLSID_DirectMusicLoader)>");
    if (!DebugLog::Verdict(SUCCEEDED(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC,
                                                      IID_IDirectMusicLoader8, reinterpret_cast<void**>(&Loader)))))
        return false;

    DebugLog::Line(" <GetCurrentDirectory>");
    char directory[MaxPath];
    // A name too long for the buffer returns the size it would need, more than MaxPath.
    const DWORD length = GetCurrentDirectoryA(MaxPath, directory);
    // A length of 0 means the call failed.
    if (!DebugLog::Verdict(length >= 1 && length <= MaxPath))
        return false;
    WCHAR wideDirectory[MaxPath];
    Widen(directory, wideDirectory);

    DebugLog::Line(" <SetSearchDirectory>");
    // Later LoadObjectFromFile calls with plain file names resolve against this directory; FALSE
    // leaves the loader's cache as it is.
    return DebugLog::Verdict(SUCCEEDED(Loader->SetSearchDirectory(GUID_DirectMusicAllTypes, wideDirectory, FALSE)));
}

bool twLoadSegment(std::int32_t slot, const char* file, bool loop)
{
    DebugLog::Line("<TalWave::twLoadSegment>");
    DebugLog::Dec(" LOAD INDEX =", slot);
    // Checked before indexing, so a slot outside 0..SlotCount-1 only logs and fails.
    if (slot < 0 || slot >= SlotCount) {
        DebugLog::Line(" [INDEX NG]");
        return false;
    }
    // A reference into the array, so the loader writes the new segment straight into the slot.
    IDirectMusicSegment8*& segment = Segments[static_cast<std::size_t>(slot)];
    WCHAR wideFile[MaxPath];
    Widen(file, wideFile);

    DebugLog::Line(" <LoadObjectFromFile>");
    const bool loaded = SUCCEEDED(Loader->LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8,
                                                            wideFile, reinterpret_cast<void**>(&segment)));
    if (!DebugLog::Verdict(loaded, " [LOAD OK]", " [LOAD NG]"))
        return false;

    DebugLog::Line(" <Download>");
    // Download hands the segment's wave data to the performance, which it needs before the segment
    // can play.
    if (!DebugLog::Verdict(SUCCEEDED(segment->Download(Performance)), " [DOWNLOAD OK]", " [DOWNLOAD NG]"))
        return false;
    if (!loop)
        return true;

    DebugLog::Line(" <SetLoopPoints>");
    // Start and end points of 0 loop the whole segment.
    if (!DebugLog::Verdict(SUCCEEDED(segment->SetLoopPoints(0, 0))))
        return false;

    DebugLog::Line(" <SetRepeats>");
    return DebugLog::Verdict(SUCCEEDED(segment->SetRepeats(DMUS_SEG_REPEAT_INFINITE)));
}

void PlayMusic(std::int32_t slot)
{
    CurrentMusicIndex = slot;
    if (!Performance)
        return;
    // The slot is not checked here; callers pass one in 0..SlotCount-1 that has been loaded.
    CurrentMusic = Segments[static_cast<std::size_t>(slot)];
    // Flags of 0 play it as the primary segment, which replaces any primary segment already
    // playing.
    Performance->PlaySegmentEx(CurrentMusic, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr);
}

void StopMusic()
{
    if (Performance)
        Performance->StopEx(CurrentMusic, 0, 0);
}

void PlayEffect(std::int32_t slot)
{
    if (!Performance)
        return;
    IDirectMusicSegment8* const segment = Segments[static_cast<std::size_t>(slot)];
    // IsPlaying returns S_OK while the segment sounds, and stopping it first makes the effect
    // start over instead of layering a second copy.
    if (Performance->IsPlaying(segment, nullptr) == S_OK)
        Performance->StopEx(segment, 0, 0);
    // DMUS_SEGF_SECONDARY plays the effect over the primary music without replacing it.
    Performance->PlaySegmentEx(segment, nullptr, nullptr, DMUS_SEGF_SECONDARY, 0, nullptr, nullptr, nullptr);
}

void twDisposeWave()
{
    DebugLog::Line("<TalWave::twDisposeWave>");
    // The music is stopped and given StopSettleMs before the whole performance is stopped.
    StopMusic();
    Sleep(StopSettleMs);

    if (Performance) {
        for (int attempt = 0; attempt < StopAttempts; ++attempt) {
            // Stop with null arguments stops every segment; the loop ends at the first S_OK or
            // after StopAttempts tries.
            if (Performance->Stop(nullptr, nullptr, 0, 0) == S_OK)
                break;
            Sleep(StopRetryDelayMs);
        }
        Performance->CloseDown();
    }
    // Every segment is unloaded from the performance in a first pass, before any of them is
    // released in the second.
    for (IDirectMusicSegment8* const segment : Segments)
        if (segment)
            segment->Unload(Performance);
    for (IDirectMusicSegment8*& segment : Segments) {
        if (segment) {
            segment->Release();
            segment = nullptr;
        }
    }
    // Released in reverse order of creation, the performance last.
    if (Loader) {
        Loader->Release();
        Loader = nullptr;
    }
    if (AudioPath) {
        AudioPath->Release();
        AudioPath = nullptr;
    }
    if (Performance) {
        Performance->Release();
        Performance = nullptr;
    }
    // Pairs with the CoInitialize in twInitializeWave.
    CoUninitialize();
}

}
