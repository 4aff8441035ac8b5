// orvik_record OUTPUT [STAGE...]: plays the demo stages 1, 2 and 3 with the autopilot and writes the
// recordings and what their replays reach to OUTPUT (engine/RecordedDemos.h). Stages not named keep
// the recording built into this program.
// orvik_record --outcomes OUTPUT: keeps all three built-in recordings and writes them with what their
// replays reach now, for a change of the digest that leaves play as it was.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "game/player/KVPlayer.h"
#include "game/state/GameState.h"
#include "shell/DemoReplay.h"
#include "shell/HeadlessGame.h"
#include "tools/record/Autopilot.h"
#include "tools/record/RecordingFile.h"

namespace {

constexpr int Workers = 4;
// A demo whose ship idles long enough always ends; this only bounds a broken one.
constexpr std::int32_t MaxReplayTicks = 100000;

constexpr PlayRange Ranges[3] = {{1, 314, 6678}, {2, 324, 11454}, {3, 304, 10556}};

DemoReplay Replay(HeadlessGame& game, std::int32_t stage, const std::vector<std::uint32_t>& masks)
{
    game.ReplayFrom(masks.data());
    bool bossSeen = false;
    std::int32_t lastPlayerState = -1;
    std::int32_t lastChain = 0;
    std::int32_t items = 0;
    const DemoReplay replay = ReplayDemo(game, stage, MaxReplayTicks, [&](const HeadlessState& state) {
        if (state.BossAlive && !bossSeen)
            std::printf("stage %d: boss in tick %d\n", stage, state.Tick);
        bossSeen = bossSeen || state.BossAlive;
        if (state.PlayerState == KVPlayer::Dying && lastPlayerState != KVPlayer::Dying)
            std::printf("stage %d: ship lost in tick %d\n", stage, state.Tick);
        lastPlayerState = state.PlayerState;
        items += GameState::Chain > lastChain ? GameState::Chain - lastChain : 0;
        lastChain = GameState::Chain;
    });
    std::printf("stage %d: %d bonus items collected\n", stage, items);
    game.ReplayFrom(nullptr);
    return replay;
}

}

int main(int argc, char** argv)
{
    const bool outcomesOnly = argc >= 2 && std::string(argv[1]) == "--outcomes";
    if (outcomesOnly ? argc != 3 : argc < 2) {
        std::fprintf(stderr, "usage: orvik_record OUTPUT [STAGE...]\n       orvik_record --outcomes OUTPUT\n");
        return 2;
    }
    const char* const output = argv[outcomesOnly ? 2 : 1];
    // The stages the autopilot plays anew.
    std::set<int> stages;
    if (!outcomesOnly) {
        for (int i = 2; i < argc; ++i)
            stages.insert(std::atoi(argv[i]));
        if (stages.empty())
            stages = {1, 2, 3};
    }

    HeadlessGame game;
    const std::uint32_t* const builtIn[3] = {TalInput::DemoRecording1, TalInput::DemoRecording2,
                                             TalInput::DemoRecording3};
    std::vector<Recording> recordings;
    for (const PlayRange& range : Ranges) {
        Recording recording;
        const auto start = std::chrono::steady_clock::now();
        if (stages.count(range.Stage) != 0) {
            Autopilot pilot(game, range, Workers);
            recording.Masks = pilot.Record();
        } else {
            const std::uint32_t* const masks = builtIn[range.Stage - 1];
            recording.Masks.assign(masks, masks + TalInput::DemoLength);
        }
        recording.Outcome = Replay(game, range.Stage, recording.Masks);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const DemoReplay& o = recording.Outcome;
        std::printf("stage %d: title in tick %d by %s, score %d, lives %d, boss destroyed in tick %d, "
                    "digest %016llX; %.1f s\n",
                    range.Stage, o.TitleTick, o.Lives >= 0 ? "stage clear" : "game over", o.Score, o.Lives,
                    o.BossTick, static_cast<unsigned long long>(o.Digest), seconds);
        std::fflush(stdout);
        if (o.UnknownObjects != 0) {
            std::fprintf(stderr,
                         "orvik_record: stage %d met %d objects of a class the replay digest does not know "
                         "(shell/KnownObjects); %s not written\n",
                         range.Stage, o.UnknownObjects, output);
            return 1;
        }
        recordings.push_back(std::move(recording));
    }
    if (!WriteRecordingFile(output, recordings)) {
        std::fprintf(stderr, "orvik_record: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
