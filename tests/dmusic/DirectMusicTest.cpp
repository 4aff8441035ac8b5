#include "platform/dmusic/Com.h"
#include "platform/dmusic/DirectMusic.h"

#include "tests/dmusic/AudioCapture.h"
#include "tests/support/ScratchDirectory.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>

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
        std::u16string name = file;
        return loader->LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8, name.data(),
                                          reinterpret_cast<void**>(segment));
    }

    static void SetMasterVolume(IDirectMusicPerformance8* performance, LONG volume)
    {
        EXPECT_EQ(performance->SetGlobalParam(GUID_PerfMasterVolume, &volume, sizeof volume), S_OK);
    }

    ScratchDirectory dir;
};

TEST_F(DirectMusic, CreatesOnlyItsOwnObjectsAndOnlyWhileComIsUp)
{
    void* object = &object;
    EXPECT_EQ(CoCreateInstance(CLSID_DirectMusicSegment, nullptr, CLSCTX_INPROC, IID_IDirectMusicSegment8, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC, IID_IDirectMusicPerformance8, &object),
              E_NOINTERFACE);

    CoUninitialize();
    EXPECT_EQ(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC, IID_IDirectMusicLoader8, &object),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();

    IDirectMusicLoader8* const loader = NewLoader();
    EXPECT_EQ(loader->AddRef(), 2u);
    EXPECT_EQ(loader->Release(), 1u);
    EXPECT_EQ(loader->Release(), 0u);
}

TEST_F(DirectMusic, NoAudioDeviceFailsInitAudioAndEveryPlayCall)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    IDirectMusicPerformance8* const performance = NewPerformance();
    EXPECT_TRUE(FAILED(InitAudio(performance)));
    IDirectMusicAudioPath8* path = nullptr;
    EXPECT_TRUE(FAILED(performance->GetDefaultAudioPath(&path)));
    EXPECT_EQ(path, nullptr);
    EXPECT_TRUE(FAILED(performance->Stop(nullptr, nullptr, 0, 0)));
    EXPECT_TRUE(FAILED(performance->StopEx(nullptr, 0, 0)));
    EXPECT_TRUE(FAILED(performance->PlaySegmentEx(nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr)));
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
    IDirectMusicLoader8* const loader = NewLoader();
    std::u16string missingDirectory = u"no-such-directory";
    EXPECT_TRUE(FAILED(loader->SetSearchDirectory(GUID_DirectMusicAllTypes, missingDirectory.data(), FALSE)));
    std::u16string here = dir.Path().u16string();
    EXPECT_EQ(loader->SetSearchDirectory(GUID_DirectMusicAllTypes, here.data(), FALSE), S_OK);

    IDirectMusicSegment8* segment = nullptr;
    for (const std::u16string file : {u"snd/missing.wav", u"snd/text.wav"}) {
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
    EXPECT_TRUE(FAILED(performance->PlaySegmentEx(segment, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr)));
    ASSERT_EQ(segment->Download(performance), S_OK);
    EXPECT_EQ(performance->PlaySegmentEx(segment, nullptr, nullptr, DMUS_SEGF_SECONDARY, 0, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(performance->IsPlaying(segment, nullptr), S_OK);
    EXPECT_EQ(segment->Release(), 0u);

    IDirectMusicAudioPath8* path = nullptr;
    ASSERT_EQ(performance->GetDefaultAudioPath(&path), S_OK);
    EXPECT_EQ(path->AddRef(), 3u);
    EXPECT_EQ(path->Release(), 2u);
    EXPECT_TRUE(FAILED(path->SetVolume(1, 0)));
    EXPECT_EQ(performance->CloseDown(), S_OK);
    EXPECT_EQ(path->Release(), 0u);
    EXPECT_EQ(loader->Release(), 0u);
    EXPECT_EQ(performance->Release(), 0u);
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
    ASSERT_EQ(segment->SetRepeats(DMUS_SEG_REPEAT_INFINITE), S_OK);
    ASSERT_EQ(performance->PlaySegmentEx(segment, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr), S_OK);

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

    const std::vector<int> expected = {10000, 14125, 32767, 10000, 5012, 0};
    EXPECT_EQ(LevelsOf(ReadRuns(dir.Path() / "out.raw")), expected);
}

}
