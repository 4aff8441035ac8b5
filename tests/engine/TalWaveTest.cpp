#include "engine/TalWave.h"

#include "engine/DebugLog.h"
#include "platform/dmusic/Headroom.h"
#include "platform/dmusic/Performance.h"
#include "shell/AssetTables.h"
#include "tests/dmusic/AudioCapture.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/WaveReader.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace AudioCapture;

// Levels as they leave the mixer: the engine sets the master volume to +3 dB.
int Heard(int level)
{
    const auto gain = static_cast<float>(std::pow(10.0, 300 / 2000.0));
    return static_cast<int>(std::lround(static_cast<float>(level) * gain));
}

void Wait(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

constexpr int MusicA = 1000;
constexpr int MusicB = 2000;
constexpr int Clear = 400;
constexpr int EffectStart = 300;
constexpr int EffectEnd = 600;
constexpr int Other = 50;

class TalWaveTest : public ::testing::Test {
protected:
    TalWaveTest()
    {
        WriteWave(dir.Path() / "snd/a.wav", {{MusicA, 200}});
        WriteWave(dir.Path() / "snd/b.wav", {{MusicB, 200}});
        WriteWave(dir.Path() / "snd/clear.wav", {{Clear, 50}});
        WriteWave(dir.Path() / "snd/fx.wav", {{EffectStart, 200}, {EffectEnd, 200}});
        WriteWave(dir.Path() / "snd/other.wav", {{Other, 1000}});
        DebugLog::Open();
    }

    ~TalWaveTest() override
    {
        DebugLog::Close();
        unsetenv("SDL_AUDIODRIVER");
    }

    // Brings audio up on the disk driver with music in slots 0, 1 (looping) and 7, effects in 11, 12.
    void StartOnDisk()
    {
        UseDiskDriver(dir.Path() / "out.raw");
        TalWave::twInitializeWave(nullptr);
        ASSERT_TRUE(TalWave::Ready);
        ASSERT_TRUE(TalWave::twLoadSegment(0, "snd/a.wav", true));
        ASSERT_TRUE(TalWave::twLoadSegment(1, "snd/b.wav", true));
        ASSERT_TRUE(TalWave::twLoadSegment(7, "snd/clear.wav", false));
        ASSERT_TRUE(TalWave::twLoadSegment(11, "snd/fx.wav", false));
        ASSERT_TRUE(TalWave::twLoadSegment(12, "snd/other.wav", false));
    }

    std::vector<LevelRun> Output() const { return ReadRuns(dir.Path() / "out.raw"); }

    // The log from its first operation line on, header and trailer left out.
    std::vector<std::string> LogLines() const
    {
        DebugLog::Close();
        std::istringstream text(dir.Read("korvane.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
            if (!lines.empty() || line.starts_with("<"))
                lines.push_back(line);
        while (!lines.empty() && (lines.back().empty() || lines.back() == "End of Log."))
            lines.pop_back();
        return lines;
    }

    ScratchDirectory dir;
};

// The new music is slow to open, as a long tune on a slow disk is: the old one sounds on meanwhile.
TEST_F(TalWaveTest, MusicLoopsAndIsReplacedWhileEffectsMixOverIt)
{
    constexpr std::uint32_t SlowToOpen = 8 << 20;
    WriteWave(dir.Path() / "snd/b.wav", {{MusicB, 200}}, SlowToOpen, 1, Padding::ReadAtOpen);
    StartOnDisk();
    // Closing the old music before the new one is open leaves a silence only if the opening outlasts
    // the mixer's periods; two of them hold a whole period of silence, whatever the phase. The list
    // makes an opening slow only where the music decoder reads it whole at every open, so a mixer
    // that does not would let this test pass untested. Opened once more, into an empty slot, as a
    // change of music opens it.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(TalWave::twLoadSegment(2, "snd/b.wav", true));
    const double opening = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double periods = 2.0 * 1000.0 * Performance::PeriodFrames / Frequency;
    ASSERT_GT(opening, periods) << "the new music opens in " << opening << " ms, within two mixer periods ("
                                << periods << " ms): a change of music that closed the old one first would "
                                   "leave no silence here, so this test would not tell";
    TalWave::PlayMusic(0);
    Wait(300);
    TalWave::PlayEffect(11);
    Wait(600);
    TalWave::PlayMusic(1);
    EXPECT_EQ(TalWave::CurrentMusicIndex, 1);
    Wait(200);
    TalWave::twDisposeWave();

    const std::vector<LevelRun> runs = Output();
    const std::vector<int> expected = {Heard(MusicA),
                                       Heard(MusicA + EffectStart),
                                       Heard(MusicA + EffectEnd),
                                       Heard(MusicA),
                                       Heard(MusicB),
                                       0};
    ASSERT_EQ(LevelsOf(runs), expected);
    // The 200 ms wave kept looping, seamlessly, until the effect came in.
    EXPECT_GT(runs[0].Frames, FramesOf(250));
}

TEST_F(TalWaveTest, EffectRestartsItselfAndOverlapsAnother)
{
    StartOnDisk();
    TalWave::PlayEffect(12);
    Wait(100);
    TalWave::PlayEffect(11);
    Wait(300);
    TalWave::PlayEffect(11);
    Wait(600);
    TalWave::twDisposeWave();

    const std::vector<LevelRun> runs = Output();
    const std::vector<int> expected = {Heard(Other),
                                       Heard(Other + EffectStart),
                                       Heard(Other + EffectEnd),
                                       Heard(Other + EffectStart),
                                       Heard(Other + EffectEnd),
                                       Heard(Other),
                                       0};
    ASSERT_EQ(LevelsOf(runs), expected);
    EXPECT_EQ(runs[3].Frames, FramesOf(200));
    EXPECT_EQ(runs[4].Frames, FramesOf(200));
}

// The loudest tune and every effect that can sound over it in play (each slot sounds once at a
// time), their peaks in one channel, with one sign and at one moment: the mix never reaches full
// scale, neither in the mixer, which clamps its sum, nor after the master volume, and stays loud.
TEST_F(TalWaveTest, TheLoudestMusicUnderEveryEffectOfPlayNeverReachesFullScale)
{
    constexpr std::array MusicSlots = {0, 1, 2, 3, 6, 7, 8, 9};
    constexpr std::array PlayEffectSlots = {4, 5, 10, 12, 13, 14, 15, 16, 17};
    struct Sound {
        int Slot;
        // Left and right.
        std::vector<int> Channels[2];
        std::size_t PeakFrame = 0;
        int Peak = 0;
    };
    const auto read = [](int slot) {
        Sound sound{slot, {}};
        std::optional<Wave> wave = ReadWave(std::string(ORVIK_RUN_DIR) + "/" + SoundSlotTable[slot].File);
        if (!wave || wave->Channels != 2 || wave->Samples[0].empty()) {
            ADD_FAILURE() << SoundSlotTable[slot].File << " is no stereo wave in the run directory";
            wave = Wave{2, Frequency, 16, {{0}, {0}}};
        }
        std::vector<int>& left = sound.Channels[0];
        std::vector<int>& right = sound.Channels[1];
        left = std::move(wave->Samples[0]);
        right = std::move(wave->Samples[1]);
        int peakSample = 0;
        for (std::size_t frame = 0; frame < left.size(); ++frame) {
            for (const int sample : {left[frame], right[frame]}) {
                if (std::abs(sample) > sound.Peak) {
                    sound.Peak = std::abs(sample);
                    sound.PeakFrame = frame;
                    peakSample = sample;
                }
            }
        }
        // The peak into the left channel, and upward.
        if (std::abs(right[sound.PeakFrame]) > std::abs(left[sound.PeakFrame]))
            std::swap(left, right);
        if (peakSample < 0)
            for (std::vector<int>& channel : sound.Channels)
                for (int& sample : channel)
                    sample = std::min(-sample, 32767);
        return sound;
    };
    std::vector<Sound> sounds;
    for (const int slot : MusicSlots) {
        Sound music = read(slot);
        if (sounds.empty() || music.Peak > sounds[0].Peak)
            sounds.assign(1, std::move(music));
    }
    for (const int slot : PlayEffectSlots)
        sounds.push_back(read(slot));

    int peaks = 0;
    std::size_t latest = 0;
    for (const Sound& sound : sounds) {
        peaks += sound.Peak;
        latest = std::max(latest, sound.PeakFrame);
    }
    EXPECT_LT(peaks * Headroom::MixVolume / Headroom::MixerFullVolume, 32767) << "the mixer clamps its sum";

    UseDiskDriver(dir.Path() / "out.raw");
    TalWave::twInitializeWave(nullptr);
    ASSERT_TRUE(TalWave::Ready);
    for (const Sound& sound : sounds) {
        // Silence before a sound brings its peak to the latest one's moment.
        std::vector<std::int16_t> samples(2 * (latest - sound.PeakFrame), 0);
        for (std::size_t frame = 0; frame < sound.Channels[0].size(); ++frame)
            for (const std::vector<int>& channel : sound.Channels)
                samples.push_back(static_cast<std::int16_t>(channel[frame]));
        const std::string file = "snd/" + std::to_string(sound.Slot) + ".wav";
        WriteSamples(dir.Path() / file, samples);
        ASSERT_TRUE(TalWave::twLoadSegment(sound.Slot, file.c_str(), false));
    }
    TalWave::PlayMusic(sounds[0].Slot);
    for (std::size_t i = 1; i < sounds.size(); ++i)
        TalWave::PlayEffect(sounds[i].Slot);
    Wait(static_cast<int>(latest * 1000 / Frequency) + 300);
    TalWave::twDisposeWave();

    int loudest = 0;
    for (const std::int16_t sample : ReadSamples(dir.Path() / "out.raw"))
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    EXPECT_LT(loudest, 32767);
    EXPECT_GE(loudest, 16384);
}

TEST_F(TalWaveTest, MusicThatDoesNotRepeatEndsInSilence)
{
    StartOnDisk();
    TalWave::PlayMusic(7);
    Wait(300);
    TalWave::twDisposeWave();

    const std::vector<LevelRun> runs = Output();
    ASSERT_EQ(LevelsOf(runs), (std::vector<int>{Heard(Clear), 0}));
    EXPECT_EQ(runs[0].Frames, FramesOf(50));
}

// Chunks in order, samples in a coding the mixer does not know: the slot keeps its segment, which
// plays nothing, as music as well (the music that sounded stops), while the other slots sound on.
TEST_F(TalWaveTest, AWaveThatLoadsButCannotBeDecodedFailsItsDownloadAndPlaysNothing)
{
    constexpr std::uint16_t UnknownCoding = 0x7777;
    // Large enough to be checked as music, not decoded as an effect.
    constexpr std::uint32_t MusicPadding = 1 << 20;
    WriteWave(dir.Path() / "snd/odd-music.wav", {{Other, 200}}, MusicPadding, UnknownCoding);
    WriteWave(dir.Path() / "snd/odd-effect.wav", {{Other, 200}}, 0, UnknownCoding);
    StartOnDisk();
    EXPECT_FALSE(TalWave::twLoadSegment(6, "snd/odd-music.wav", true));
    EXPECT_FALSE(TalWave::twLoadSegment(13, "snd/odd-effect.wav", false));
    EXPECT_NE(TalWave::Segments[6], nullptr);
    EXPECT_NE(TalWave::Segments[13], nullptr);

    TalWave::PlayMusic(0);
    Wait(300);
    TalWave::PlayEffect(11);
    Wait(100);
    TalWave::PlayEffect(13);
    Wait(500);
    TalWave::PlayMusic(6);
    EXPECT_EQ(TalWave::CurrentMusicIndex, 6);
    Wait(200);
    TalWave::StopMusic();
    TalWave::PlayMusic(1);
    Wait(200);
    TalWave::twDisposeWave();

    const std::vector<LevelRun> runs = Output();
    const std::vector<int> expected = {Heard(MusicA), Heard(MusicA + EffectStart), Heard(MusicA + EffectEnd),
                                       Heard(MusicA), 0, Heard(MusicB), 0};
    EXPECT_EQ(LevelsOf(runs), expected);

    const std::vector<std::string> lines = LogLines();
    const std::vector<std::string> loads = {
        "<TalWave::twLoadSegment>",
        " LOAD INDEX =6",
        " <LoadObjectFromFile>",
        " [LOAD OK]",
        " <Download>",
        " [DOWNLOAD NG]",
        "<TalWave::twLoadSegment>",
        " LOAD INDEX =13",
        " <LoadObjectFromFile>",
        " [LOAD OK]",
        " <Download>",
        " [DOWNLOAD NG]",
        "<TalWave::twDisposeWave>",
    };
    ASSERT_GE(lines.size(), loads.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(loads.size()), lines.end()), loads);
}

TEST_F(TalWaveTest, StartsAndLoadsWithTheLoggedSteps)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TalWave::twInitializeWave(nullptr);
    ASSERT_TRUE(TalWave::Ready);
    EXPECT_TRUE(TalWave::twLoadSegment(0, "snd/a.wav", true));
    EXPECT_TRUE(TalWave::twLoadSegment(11, "snd/fx.wav", false));
    // Names reach the file system unchanged through the loader's wide strings.
    WriteWave(dir.Path() / "snd/ボス𝄞.wav", {{Other, 10}});
    EXPECT_TRUE(TalWave::twLoadSegment(12, "snd/ボス𝄞.wav", false));
    EXPECT_FALSE(TalWave::twLoadSegment(5, "snd/missing.wav", false));
    EXPECT_EQ(TalWave::Segments[5], nullptr);
    EXPECT_FALSE(TalWave::twLoadSegment(-1, "snd/a.wav", false));
    EXPECT_FALSE(TalWave::twLoadSegment(32, "snd/a.wav", false));
    // An empty slot plays nothing.
    TalWave::PlayMusic(5);
    TalWave::PlayEffect(5);
    TalWave::StopMusic();
    TalWave::twDisposeWave();
    EXPECT_EQ(TalWave::Performance, nullptr);

    const std::vector<std::string> expected = {
        "<TalWave::twInitializeWave>",
        " <CoInitialize>",
        " [OK]",
        "<TalWave::CreatePerformance>",
        " <CoCreateInstance (CLSID_DirectMusicPerformance)>",
        " [OK]",
        " <InitAudio>",
        " [OK]",
        " <GetDefaultAudioPath>",
        " [OK]",
        " <SetGlobalParam>",
        " [OK]",
        " <CoCreateInstance (CLSID_DirectMusicLoader)>",
        " [OK]",
        " <GetCurrentDirectory>",
        " [OK]",
        " <SetSearchDirectory>",
        " [OK]",
        "<TalWave::twLoadSegment>",
        " LOAD INDEX =0",
        " <LoadObjectFromFile>",
        " [LOAD OK]",
        " <Download>",
        " [DOWNLOAD OK]",
        " <SetLoopPoints>",
        " [OK]",
        " <SetRepeats>",
        " [OK]",
        "<TalWave::twLoadSegment>",
        " LOAD INDEX =11",
        " <LoadObjectFromFile>",
        " [LOAD OK]",
        " <Download>",
        " [DOWNLOAD OK]",
        "<TalWave::twLoadSegment>",
        " LOAD INDEX =12",
        " <LoadObjectFromFile>",
        " [LOAD OK]",
        " <Download>",
        " [DOWNLOAD OK]",
        "<TalWave::twLoadSegment>",
        " LOAD INDEX =5",
        " <LoadObjectFromFile>",
        " [LOAD NG]",
        "<TalWave::twLoadSegment>",
        " LOAD INDEX =-1",
        " [INDEX NG]",
        "<TalWave::twLoadSegment>",
        " LOAD INDEX =32",
        " [INDEX NG]",
        "<TalWave::twDisposeWave>",
    };
    EXPECT_EQ(LogLines(), expected);
}

TEST_F(TalWaveTest, NoAudioDeviceLeavesTheGameSilentButSafe)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    TalWave::twInitializeWave(nullptr);
    EXPECT_FALSE(TalWave::Ready);
    TalWave::PlayMusic(3);
    EXPECT_EQ(TalWave::CurrentMusicIndex, 3);
    TalWave::PlayEffect(12);
    TalWave::StopMusic();
    TalWave::twDisposeWave();
    EXPECT_EQ(TalWave::Performance, nullptr);

    const std::vector<std::string> expected = {
        "<TalWave::twInitializeWave>",
        " <CoInitialize>",
        " [OK]",
        "<TalWave::CreatePerformance>",
        " <CoCreateInstance (CLSID_DirectMusicPerformance)>",
        " [OK]",
        " <InitAudio>",
        " [NG]",
        "<TalWave::twDisposeWave>",
    };
    EXPECT_EQ(LogLines(), expected);
}

}
