/*
 * Tests the DirectMusic layer through its COM interfaces: object creation under COM, loading
 * files, starting audio through SDL, playing primary and secondary segments, repeats, volumes, and
 * the Headroom saturation curve. The fixture brackets each test with CoInitialize and
 * CoUninitialize and gives it a scratch directory. Tests that listen to the result send the mix to
 * a raw file through SDL's disk driver and compare the runs of levels read back; the others use
 * the dummy driver. Each test goes through the same order: NewPerformance, InitAudio, NewLoader,
 * Load, Download, PlaySegmentEx, then CloseDown and the Releases.
 */
#include "platform/dmusic/Com.h"
#include "platform/dmusic/DirectMusic.h"
#include "platform/dmusic/Headroom.h"

#include "tests/dmusic/AudioCapture.h"
#include "tests/support/ScratchDirectory.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace AudioCapture;

class DirectMusic : public ::testing::Test {
protected:
    DirectMusic() { CoInitialize(nullptr); }
    ~DirectMusic() override { CoUninitialize(); }

    static IDirectMusicPerformance8* NewPerformance()
    {
        IDirectMusicPerformance8* performance = nullptr;
        EXPECT_EQ(CoCreateInstance(CLSID_DirectMusicPerformance, nullptr, CLSCTX_INPROC, IID_IDirectMusicPerformance8,
                                   reinterpret_cast<void**>(&performance)),
                  S_OK);
        return performance;
    }

    static HRESULT InitAudio(IDirectMusicPerformance8* performance)
    {
        // 64 performance channels on a dynamic stereo path. The nulls ask for no DirectMusic or
        // DirectSound objects back and pass no window.
        return performance->InitAudio(nullptr, nullptr, nullptr, DMUS_APATH_DYNAMIC_STEREO, 64, DMUS_AUDIOF_ALL,
                                      nullptr);
    }

    static IDirectMusicLoader8* NewLoader()
    {
        IDirectMusicLoader8* loader = nullptr;
        EXPECT_EQ(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC, IID_IDirectMusicLoader8,
                                   reinterpret_cast<void**>(&loader)),
                  S_OK);
        return loader;
    }

    static HRESULT Load(IDirectMusicLoader8* loader, const std::u16string& file, IDirectMusicSegment8** segment)
    {
        // LoadObjectFromFile takes a non-const name, so the name is copied into a mutable string.
        std::u16string name = file;
        return loader->LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8, name.data(),
                                          reinterpret_cast<void**>(segment));
    }

    static void SetMasterVolume(IDirectMusicPerformance8* performance, LONG volume)
    {
        // Master volume is in hundredths of a decibel: 300 is +3 dB and 2000 is +20 dB.
        EXPECT_EQ(performance->SetGlobalParam(GUID_PerfMasterVolume, &volume, sizeof volume), S_OK);
    }

    ScratchDirectory dir;
};

TEST_F(DirectMusic, CreatesOnlyItsOwnObjectsAndOnlyWhileComIsUp)
{
    // object starts out non-null, pointing at itself, so the check below shows that the failed
    // call cleared it.
    void* object = &object;
    // Segments cannot be created through CoCreateInstance, and a loader asked for the performance
    // interface gives E_NOINTERFACE.
    EXPECT_EQ(CoCreateInstance(CLSID_DirectMusicSegment, nullptr, CLSCTX_INPROC, IID_IDirectMusicSegment8, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC, IID_IDirectMusicPerformance8, &object),
              E_NOINTERFACE);

    // COM counts its initialisations. Starting from the fixture's 1, this goes to 0, then up to 1
    // (S_OK) and 2 (S_FALSE), then back to 1, so the destructor's CoUninitialize still balances.
    CoUninitialize();
    EXPECT_EQ(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC, IID_IDirectMusicLoader8, &object),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();

    IDirectMusicLoader8* const loader = NewLoader();
    // A new loader holds one reference: AddRef returns 2, and two Releases bring it to 0.
    EXPECT_EQ(loader->AddRef(), 2u);
    EXPECT_EQ(loader->Release(), 1u);
    EXPECT_EQ(loader->Release(), 0u);
}

TEST_F(DirectMusic, NoAudioDeviceFailsInitAudioAndEveryPlayCall)
{
    // A driver name SDL does not know makes InitAudio fail.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    IDirectMusicPerformance8* const performance = NewPerformance();
    EXPECT_TRUE(FAILED(InitAudio(performance)));
    IDirectMusicAudioPath8* path = nullptr;
    EXPECT_TRUE(FAILED(performance->GetDefaultAudioPath(&path)));
    EXPECT_EQ(path, nullptr);
    EXPECT_TRUE(FAILED(performance->Stop(nullptr, nullptr, 0, 0)));
    EXPECT_TRUE(FAILED(performance->StopEx(nullptr, 0, 0)));
    EXPECT_TRUE(FAILED(performance->PlaySegmentEx(nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr)));
    // CloseDown succeeds without audio, and InitAudio can then be tried again on the same
    // performance.
    EXPECT_EQ(performance->CloseDown(), S_OK);

    // The failure leaves nothing behind: a working driver opens afterwards.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(InitAudio(performance), S_OK);
    EXPECT_EQ(performance->Stop(nullptr, nullptr, 0, 0), S_OK);
    EXPECT_EQ(performance->Release(), 0u);
}

TEST_F(DirectMusic, LoaderRefusesMissingAndMalformedFiles)
{
    dir.Write("snd/text.wav", "not a wave at all");
    WriteWave(dir.Path() / "snd/good.wav", {{100, 10}});
    std::filesystem::create_directory(dir.Path() / "snd/directory.wav");
    // A pipe with no writer must not hold the loader up.
    ASSERT_EQ(mkfifo((dir.Path() / "snd/pipe.wav").c_str(), 0644), 0);
    IDirectMusicLoader8* const loader = NewLoader();
    std::u16string missingDirectory = u"no-such-directory";
    // A search directory that does not exist is refused. The relative names below resolve against
    // the scratch directory.
    EXPECT_TRUE(FAILED(loader->SetSearchDirectory(GUID_DirectMusicAllTypes, missingDirectory.data(), FALSE)));
    std::u16string here = dir.Path().u16string();
    EXPECT_EQ(loader->SetSearchDirectory(GUID_DirectMusicAllTypes, here.data(), FALSE), S_OK);

    IDirectMusicSegment8* segment = nullptr;
    // Each failure must leave segment null, so the same pointer can be reused for the next file.
    for (const std::u16string file : {u"snd/missing.wav", u"snd/text.wav", u"snd/directory.wav", u"snd/pipe.wav"}) {
        EXPECT_TRUE(FAILED(Load(loader, file, &segment)));
        EXPECT_EQ(segment, nullptr);
    }
    ASSERT_EQ(Load(loader, u"snd/good.wav", &segment), S_OK);
    EXPECT_EQ(segment->Release(), 0u);
    EXPECT_EQ(loader->Release(), 0u);
}

// A segment released while it plays stops and leaves the performance working; references
// to the default path are counted.
TEST_F(DirectMusic, SegmentsAndPathsKeepHonestCounts)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    WriteWave(dir.Path() / "tone.wav", {{100, 500}});
    IDirectMusicPerformance8* const performance = NewPerformance();
    ASSERT_EQ(InitAudio(performance), S_OK);
    IDirectMusicLoader8* const loader = NewLoader();
    IDirectMusicSegment8* segment = nullptr;
    ASSERT_EQ(Load(loader, u"tone.wav", &segment), S_OK);
    // Playing fails until the segment has been downloaded to this performance.
    EXPECT_TRUE(FAILED(performance->PlaySegmentEx(segment, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr)));
    ASSERT_EQ(segment->Download(performance), S_OK);
    EXPECT_EQ(performance->PlaySegmentEx(segment, nullptr, nullptr, DMUS_SEGF_SECONDARY, 0, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(performance->IsPlaying(segment, nullptr), S_OK);
    // Release returns 0, so the performance holds no reference on a segment while it plays.
    EXPECT_EQ(segment->Release(), 0u);

    IDirectMusicAudioPath8* path = nullptr;
    ASSERT_EQ(performance->GetDefaultAudioPath(&path), S_OK);
    // AddRef returns 3: the reference GetDefaultAudioPath gave, the one the performance keeps, and
    // this new one.
    EXPECT_EQ(path->AddRef(), 3u);
    EXPECT_EQ(path->Release(), 2u);
    // A path volume above 0 dB is refused.
    EXPECT_TRUE(FAILED(path->SetVolume(1, 0)));
    EXPECT_EQ(performance->CloseDown(), S_OK);
    // CloseDown has dropped the performance's reference, so this is the last one.
    EXPECT_EQ(path->Release(), 0u);
    EXPECT_EQ(loader->Release(), 0u);
    EXPECT_EQ(performance->Release(), 0u);
}

// A wave as large as this is music: it is not decoded at download but read from its file.
constexpr std::uint32_t LargeWavePadding = 1 << 20;

TEST_F(DirectMusic, MusicStreamsFromItsFileUnderEffectsAndRepeatsAsAsked)
{
    UseDiskDriver(dir.Path() / "out.raw");
    // The 1 MiB padding makes the 100 ms wave large enough to count as music.
    WriteWave(dir.Path() / "music.wav", {{1000, 100}}, LargeWavePadding);
    WriteWave(dir.Path() / "effect.wav", {{300, 50}});
    IDirectMusicPerformance8* const performance = NewPerformance();
    ASSERT_EQ(InitAudio(performance), S_OK);
    IDirectMusicLoader8* const loader = NewLoader();
    IDirectMusicSegment8* music = nullptr;
    IDirectMusicSegment8* effect = nullptr;
    ASSERT_EQ(Load(loader, (dir.Path() / "music.wav").u16string(), &music), S_OK);
    ASSERT_EQ(Load(loader, (dir.Path() / "effect.wav").u16string(), &effect), S_OK);
    ASSERT_EQ(music->Download(performance), S_OK);
    ASSERT_EQ(effect->Download(performance), S_OK);
    // One repeat: 100 ms played twice, 200 ms in all.
    ASSERT_EQ(music->SetRepeats(1), S_OK);

    ASSERT_EQ(performance->PlaySegmentEx(music, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr), S_OK);
    // Lets the music start before the effect is mixed over it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(performance->IsPlaying(music, nullptr), S_OK);
    ASSERT_EQ(performance->PlaySegmentEx(effect, nullptr, nullptr, DMUS_SEGF_SECONDARY, 0, nullptr, nullptr, nullptr),
              S_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // About 430 ms have passed since the start, past the music's 200 ms.
    EXPECT_EQ(performance->IsPlaying(music, nullptr), S_FALSE);
    // The same wave as a secondary segment is decoded on this first play.
    ASSERT_EQ(performance->PlaySegmentEx(music, nullptr, nullptr, DMUS_SEGF_SECONDARY, 0, nullptr, nullptr, nullptr),
              S_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    performance->CloseDown();
    music->Release();
    effect->Release();
    loader->Release();
    performance->Release();

    const std::vector<LevelRun> runs = ReadRuns(dir.Path() / "out.raw");
    // The music plays at 1000, the effect adds 300 for 50 ms, and the music then runs to its end,
    // followed by silence. The second 1000 is the music played as a secondary segment for 200 ms,
    // then silence. ReadRuns drops any silence before the first sound.
    ASSERT_EQ(LevelsOf(runs), (std::vector<int>{1000, 1300, 1000, 0, 1000, 0}));
    EXPECT_EQ(runs[1].Frames, FramesOf(50));
    // Played, then repeated once, seamlessly: on the music stream and on a channel alike.
    EXPECT_EQ(runs[0].Frames + runs[1].Frames + runs[2].Frames, FramesOf(200));
    EXPECT_EQ(runs[4].Frames, FramesOf(200));
}

// What the mixer cannot decode fails at download; a file removed after its download fails the
// plays that read it, and what was decoded at download still plays.
TEST_F(DirectMusic, WavesTheMixerCannotReadFailTheirDownloadOrPlay)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A format tag the mixer does not know, used both for a small effect and for a padded music
    // file.
    constexpr std::uint16_t UnknownCoding = 0x7777;
    WriteWave(dir.Path() / "odd-effect.wav", {{100, 10}}, 0, UnknownCoding);
    WriteWave(dir.Path() / "odd-music.wav", {{100, 10}}, LargeWavePadding, UnknownCoding);
    WriteWave(dir.Path() / "music.wav", {{100, 10}}, LargeWavePadding);
    WriteWave(dir.Path() / "effect.wav", {{100, 500}});
    IDirectMusicPerformance8* const performance = NewPerformance();
    ASSERT_EQ(InitAudio(performance), S_OK);
    IDirectMusicLoader8* const loader = NewLoader();
    const auto downloaded = [&](const std::string& file) {
        IDirectMusicSegment8* segment = nullptr;
        EXPECT_EQ(Load(loader, (dir.Path() / file).u16string(), &segment), S_OK);
        return std::pair{segment, segment->Download(performance)};
    };
    for (const std::string file : {"odd-effect.wav", "odd-music.wav"}) {
        const auto [segment, result] = downloaded(file);
        EXPECT_TRUE(FAILED(result)) << file;
        // A segment whose download failed cannot be played.
        EXPECT_TRUE(FAILED(performance->PlaySegmentEx(segment, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr)));
        segment->Release();
    }
    const auto [music, musicResult] = downloaded("music.wav");
    const auto [effect, effectResult] = downloaded("effect.wav");
    ASSERT_EQ(musicResult, S_OK);
    ASSERT_EQ(effectResult, S_OK);
    // Both files are removed after their downloads succeed.
    std::filesystem::remove(dir.Path() / "music.wav");
    std::filesystem::remove(dir.Path() / "effect.wav");

    // Music is read from its file on every play, so both the primary and the secondary play fail.
    EXPECT_TRUE(FAILED(performance->PlaySegmentEx(music, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr)));
    EXPECT_TRUE(
        FAILED(performance->PlaySegmentEx(music, nullptr, nullptr, DMUS_SEGF_SECONDARY, 0, nullptr, nullptr, nullptr)));
    EXPECT_EQ(performance->IsPlaying(music, nullptr), S_FALSE);
    // As a primary segment even the small wave fails without its file; as a secondary segment it
    // plays from what Download decoded.
    EXPECT_TRUE(FAILED(performance->PlaySegmentEx(effect, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr)));
    EXPECT_EQ(performance->PlaySegmentEx(effect, nullptr, nullptr, DMUS_SEGF_SECONDARY, 0, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(performance->IsPlaying(effect, nullptr), S_OK);
    // Stop with a null segment stops whatever is playing.
    EXPECT_EQ(performance->Stop(nullptr, nullptr, 0, 0), S_OK);
    EXPECT_EQ(performance->IsPlaying(effect, nullptr), S_FALSE);
    EXPECT_EQ(performance->CloseDown(), S_OK);
    music->Release();
    effect->Release();
    loader->Release();
    performance->Release();
}

TEST_F(DirectMusic, MasterAndPathVolumesScaleTheMix)
{
    UseDiskDriver(dir.Path() / "out.raw");
    WriteWave(dir.Path() / "tone.wav", {{10000, 100}});
    IDirectMusicPerformance8* const performance = NewPerformance();
    ASSERT_EQ(InitAudio(performance), S_OK);
    IDirectMusicAudioPath8* path = nullptr;
    ASSERT_EQ(performance->GetDefaultAudioPath(&path), S_OK);
    IDirectMusicLoader8* const loader = NewLoader();
    IDirectMusicSegment8* segment = nullptr;
    ASSERT_EQ(Load(loader, (dir.Path() / "tone.wav").u16string(), &segment), S_OK);
    ASSERT_EQ(segment->Download(performance), S_OK);
    // Repeating forever keeps the tone sounding through every volume step.
    ASSERT_EQ(segment->SetRepeats(DMUS_SEG_REPEAT_INFINITE), S_OK);
    ASSERT_EQ(performance->PlaySegmentEx(segment, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr), S_OK);

    // 150 ms at each setting lets every level form a run of its own.
    const auto hold = [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); };
    hold();
    SetMasterVolume(performance, 300);
    hold();
    SetMasterVolume(performance, 2000);
    hold();
    SetMasterVolume(performance, 0);
    hold();
    ASSERT_EQ(path->SetVolume(-600, 0), S_OK);
    hold();
    ASSERT_EQ(performance->StopEx(segment, 0, 0), S_OK);
    hold();
    EXPECT_EQ(performance->IsPlaying(segment, nullptr), S_FALSE);
    performance->CloseDown();
    segment->Release();
    path->Release();
    loader->Release();
    performance->Release();

    // +20 dB takes the level far past the knee: it flattens just under the ceiling, 0.97 of full scale.
    const std::vector<int> expected = {10000, 14125, 31784, 10000, 5012, 0};
    // 10000 at 0 dB, then 10000 × 10^(3/20) = 14125 at +3 dB. At +20 dB the level is 100000, which
    // saturates to 31784. Back to 10000 at 0 dB, then a path volume of -6 dB gives 10000 ×
    // 10^(-6/20) = 5012, and silence after StopEx.
    EXPECT_EQ(LevelsOf(ReadRuns(dir.Path() / "out.raw")), expected);
}

TEST(DirectMusicHeadroom, SaturationIsLinearToTheKneeThenBendsSmoothlyBelowTheCeiling)
{
    using Headroom::Ceiling;
    using Headroom::Knee;
    using Headroom::Saturate;
    // Up to the knee, Saturate returns its input unchanged; this includes 14125, the +3 dB level
    // of the volume test.
    for (const float level : {0.0f, 1.0f, 14125.0f, Knee})
        EXPECT_EQ(Saturate(level), level) << level;
    EXPECT_EQ(Saturate(-Knee), -Knee);
    // The slope is 1 on both sides of the knee and then falls steadily toward 0.
    EXPECT_NEAR(Saturate(Knee + 1.0f) - Knee, 1.0f, 1e-3f);
    float previous = Saturate(Knee);
    float slope = 1.0f;
    // Steps of 256 up to twenty times full scale, the +20 dB case. Each step must rise by no more
    // than the step before, never fall, stay at or under Ceiling, and mirror exactly for negative
    // levels.
    for (float level = Knee + 256.0f; level <= 20.0f * 32767.0f; level += 256.0f) {
        const float value = Saturate(level);
        const float rise = (value - previous) / 256.0f;
        ASSERT_LE(rise, slope + 1e-4f) << level;
        ASSERT_GE(rise, 0.0f) << level;
        ASSERT_LE(value, Ceiling) << level;
        EXPECT_EQ(Saturate(-level), -value);
        previous = value;
        slope = rise;
    }
    // The curve ends within 1 of Ceiling, and even a huge input rounds to less than 32767.
    EXPECT_GT(previous, Ceiling - 1.0f);
    EXPECT_LT(std::lround(Saturate(1e9f)), 32767);
}

}
