/*
 * Checks the sound files the build installs and how the sound generator reports errors. The first
 * two tests read each slot's wave from the run directory through ReadWave and hold it to a rate,
 * its slot's length range and loudness limits and, for repeating slots, a seamless loop. The last
 * two run the generator tool in a scratch directory on a small score and inspect its exit status
 * and combined output.
 */
#include "shell/AssetTables.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/WaveReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string SoundPath(std::size_t slot) { return std::string(ORVIK_RUN_DIR) + "/" + SoundSlotTable[slot].File; }

// How long each slot may last, in seconds: effects are short, the shot volley shortest,
// the jingles a few seconds, the looping tunes long enough not to grate.
struct LengthClass {
    // Inclusive bounds, in seconds, compared against Wave::Seconds.
    double Shortest;
    double Longest;
};

// Indexed by the same slot number as SoundSlotTable, so its order has to follow that table's.
constexpr std::array<LengthClass, 18> SlotLengths = {{
    {40, 120}, {40, 120}, {40, 120},  // stage tunes
    {20, 120},                        // power shot
    {0.2, 3},  {0.2, 3},              // power on, power off
    {30, 120},                        // boss
    {3, 7.5}, {3, 7.5},             // stage clear, last stage clear: the next stage follows
    {3, 6.5},                         // game over: the title follows
    {0.3, 3},  {0.2, 2},              // extra life, start
    {0.03, 0.15},                     // shot volley
    {0.03, 0.5}, {0.5, 4}, {0.1, 1.5}, {0.3, 3}, {0.1, 1},  // armour hit, player, small, large, bonus
}};

double Percentile(std::vector<int> values, double fraction)
{
    // Takes the element at floor(fraction × (n - 1)): with 10001 values and 0.999 that is index
    // 9990 once sorted. nth_element rearranges only the by-value copy.
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

}  // namespace

TEST(Sounds, EveryWaveDecodesWithItsLengthAndHeadroom)
{
    for (std::size_t slot = 0; slot < SoundSlotTable.size(); ++slot) {
        SCOPED_TRACE(SoundSlotTable[slot].File);
        const std::optional<Wave> wave = ReadWave(SoundPath(slot));
        ASSERT_TRUE(wave) << "not a readable 16-bit PCM wave";
        EXPECT_EQ(wave->Rate, 44100);
        EXPECT_GE(wave->Seconds(), SlotLengths[slot].Shortest);
        EXPECT_LE(wave->Seconds(), SlotLengths[slot].Longest);
        int peak = 0;
        for (const std::vector<int>& channel : wave->Samples)
            for (const int sample : channel) peak = std::max(peak, std::abs(sample));
        // Between these bounds the sound is audible yet stays clear of clipping at 32767.
        EXPECT_GT(peak, 3000) << "nearly silent";
        EXPECT_LT(peak, 29000) << "no headroom below full scale";
    }
}

TEST(Sounds, LoopingTunesJoinWithoutAJump)
{
    for (std::size_t slot = 0; slot < SoundSlotTable.size(); ++slot) {
        if (!SoundSlotTable[slot].Repeats) continue;
        SCOPED_TRACE(SoundSlotTable[slot].File);
        const std::optional<Wave> wave = ReadWave(SoundPath(slot));
        ASSERT_TRUE(wave);
        for (const std::vector<int>& s : wave->Samples) {
            const std::size_t n = s.size();
            ASSERT_GT(n, 3u);
            // The seam's step and bend, from the last samples into the first, against the tune's own.
            std::vector<int> steps, bends;
            // steps holds first differences and bends second differences; starting at 2 gives both
            // n - 2 entries over the same range.
            for (std::size_t i = 2; i < n; ++i) {
                steps.push_back(std::abs(s[i] - s[i - 1]));
                bends.push_back(std::abs(s[i] - 2 * s[i - 1] + s[i - 2]));
            }
            // The last sample is treated as followed by the first: the jump across the seam may be
            // no larger than the 99.9th percentile of the tune's own steps.
            EXPECT_LE(std::abs(s[0] - s[n - 1]), Percentile(steps, 0.999));
            // The bend ending at the first sample spans the last two samples and the first one.
            EXPECT_LE(std::abs(s[0] - 2 * s[n - 1] + s[n - 2]), Percentile(bends, 0.999));
            // The bend centred on the first sample spans the last sample and the first two.
            EXPECT_LE(std::abs(s[1] - 2 * s[0] + s[n - 1]), Percentile(bends, 0.999));
        }
    }
}

namespace {

struct Outcome {
    int Status;
    std::string Output;
};

Outcome RenderScore(const std::string& score, bool loops)
{
    // The scratch directory is the working directory, so bad.mml and out.wav land there and
    // disappear when it goes.
    ScratchDirectory scratch;
    scratch.Write("bad.mml", score);
    // The tool is found next to the run directory; "loop" is added for a looping score, and 2>&1
    // folds the error output into what is read.
    const std::string command = std::string(ORVIK_RUN_DIR) + "/../tools/orvik_sounds render bad.mml out.wav" +
                                (loops ? " loop" : "") + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // pclose gives the wait status; a failed popen becomes -1, which the tests also count as
    // non-zero.
    const int status = pipe ? pclose(pipe) : -1;
    return {status, output};
}

}  // namespace

TEST(Sounds, TheGeneratorRendersAWellFormedScore)
{
    const Outcome outcome = RenderScore("tempo 120\nvoice a square\na: o4 l8 [c d e- f+]2 c4 ^8 >c4.\n", false);
    EXPECT_EQ(outcome.Status, 0) << outcome.Output;
}

TEST(Sounds, TheGeneratorStopsAtAMalformedScoreNamingThePlace)
{
    struct Case {
        std::string Score;
        bool Loops;
        std::string Message;
    };
    // Each message is matched as a substring of the output and names the file with line and
    // column, or just the file for a whole-score error.
    const Case cases[] = {
        {"voice a square\na: o4 c d h e\n", false, "bad.mml:2:11: unknown note or command 'h'"},
        {"voice a square\na: v16 c\n", false, "bad.mml:2:5: value 16 of 'v' is outside 0..15"},
        {"voice a square\na: c0\n", false, "bad.mml:2:5: note length 0 is outside 1..192"},
        {"voice a square\na: w2,80 c\n", false, "bad.mml:2:9: envelope needs attack,decay,sustain,release"},
        {"voice a square\na: [c d e\n", false, "bad.mml:2:4: '[' without ']'"},
        {"voice a square\na: c *riff\n", false, "bad.mml:2:6: unknown phrase 'riff'"},
        {"voice a square\nb: c\n", false, "bad.mml:2:1: unknown voice 'b'"},
        {"voice a sine\n", false, "bad.mml:1:1: 'voice' needs a name and square, triangle or noise"},
        {"voice a square\nvoice b noise\na: c4\nb: c8\n", true, "bad.mml: the voices of a looping score"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RenderScore(c.Score, c.Loops);
        EXPECT_NE(outcome.Status, 0) << c.Score;
        EXPECT_NE(outcome.Output.find(c.Message), std::string::npos) << c.Score << "gave: " << outcome.Output;
    }
}
