// The three recorded demo input streams of TalInput, one after the other.
#include "engine/TalInput.h"

namespace {

// Until the stages are recorded, every stream holds no input.
constexpr std::uint32_t Recordings[3][TalInput::DemoLength] = {};

}

const TalInput::DemoRecording& TalInput::DemoRecording1 = Recordings[0];
const TalInput::DemoRecording& TalInput::DemoRecording2 = Recordings[1];
const TalInput::DemoRecording& TalInput::DemoRecording3 = Recordings[2];

const std::uint32_t* const TalInput::DemoRecordings[3] = {Recordings[2], Recordings[0], Recordings[1]};
