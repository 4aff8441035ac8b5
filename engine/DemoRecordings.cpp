// The three recorded demo input streams of TalInput, one after the other, unpacked at compile time
// from the recorder's runs.
#include "engine/RecordedDemos.h"
#include "engine/TalInput.h"

#include <cstddef>

namespace {

// The three streams live in one struct so a constexpr lambda can build and return them as one
// block, stored one stream after the other.
struct Streams {
    std::uint32_t Masks[3][TalInput::DemoLength];
};

// Sums the run lengths of a recording; the asserts below reject at compile time any recording
// whose runs do not total exactly DemoLength ticks, which Unpack would otherwise underfill or
// overrun.
template <std::size_t N>
constexpr bool FillsOneStream(const RecordedDemos::Run (&runs)[N])
{
    int ticks = 0;
    for (const RecordedDemos::Run& run : runs)
        ticks += run.Ticks;
    return ticks == TalInput::DemoLength;
}

static_assert(FillsOneStream(RecordedDemos::Recording1));
static_assert(FillsOneStream(RecordedDemos::Recording2));
static_assert(FillsOneStream(RecordedDemos::Recording3));

// Run-length expansion: each run writes its Mask Ticks times in order, so runs {3 ticks, A} and {2
// ticks, B} give A A A B B.
template <std::size_t N>
constexpr void Unpack(const RecordedDemos::Run (&runs)[N], std::uint32_t (&masks)[TalInput::DemoLength])
{
    int next = 0;
    for (const RecordedDemos::Run& run : runs)
        for (int i = 0; i < run.Ticks; ++i)
            masks[next++] = run.Mask;
}

constexpr Streams Recordings = [] {
    Streams streams{};
    Unpack(RecordedDemos::Recording1, streams.Masks[0]);
    Unpack(RecordedDemos::Recording2, streams.Masks[1]);
    Unpack(RecordedDemos::Recording3, streams.Masks[2]);
    return streams;
}();

}

const TalInput::DemoRecording& TalInput::DemoRecording1 = Recordings.Masks[0];
const TalInput::DemoRecording& TalInput::DemoRecording2 = Recordings.Masks[1];
const TalInput::DemoRecording& TalInput::DemoRecording3 = Recordings.Masks[2];

// Index 0 holds the third recording, index 1 the first and index 2 the second; TalInput's
// constructor starts ReplayTable at index 0.
const std::uint32_t* const TalInput::DemoRecordings[3] = {Recordings.Masks[2], Recordings.Masks[0],
                                                          Recordings.Masks[1]};
