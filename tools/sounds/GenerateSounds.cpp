// Renders the game's music and sound effects from the scores in tools/sounds/scores.
//   orvik_sounds all SCORE_DIR RUN_DIR          every sound slot, into RUN_DIR/snd/
//   orvik_sounds render SCORE OUT.wav [loop]    one score
#include "shell/AssetTables.h"
#include "tools/sounds/Score.h"
#include "tools/sounds/Synth.h"
#include "tools/sounds/WaveFile.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// The score of each sound slot, in slot order.
constexpr std::array<const char*, 18> SlotScores = {
    "stage-1.mml",     "stage-2.mml",    "stage-3.mml",   "power-shot.mml", "power-on.mml", "power-off.mml",
    "boss.mml",        "clear.mml",      "last-clear.mml", "game-over.mml", "extra-life.mml", "start.mml",
    "shot.mml",        "armour-hit.mml", "player-down.mml", "small-blast.mml", "large-blast.mml", "bonus.mml",
};
// Ties the two tables together when the program is compiled, so a slot added on one side without
// the other stops the build instead of pairing slots with the wrong scores.
static_assert(SlotScores.size() == SoundSlotTable.size());

std::string ReadText(const std::filesystem::path& path)
{
    // The file is read in binary, so its bytes reach ParseScore unchanged and line endings are
    // left for the parser to handle.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScoreError(path.string() + ": cannot read the score");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The score's file name is the name ParseScore and Render put at the front of their error
// messages, for example "boss.mml:12:5: ...".
void RenderScore(const std::filesystem::path& scorePath, const std::filesystem::path& wavePath, bool loops)
{
    const std::string name = scorePath.filename().string();
    const Score score = ParseScore(ReadText(scorePath), name);
    WriteWave(wavePath.string(), Render(score, name, loops));
}

// Returns 0 on success and 2 on a usage error; parse, render and file errors leave as exceptions,
// and main turns them into status 1.
int Run(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "all" && argc == 4) {
        const std::filesystem::path scores = argv[2];
        const std::filesystem::path run = argv[3];
        // Slots are rendered in table order, each from the score at the same index of SlotScores,
        // looping when the slot's Repeats is set; the first failing score ends the run, and slots
        // already written stay on disk.
        for (std::size_t slot = 0; slot < SoundSlotTable.size(); ++slot) {
            const std::filesystem::path wave = run / SoundSlotTable[slot].File;
            // create_directories also succeeds when the folder already exists, so slots that share
            // a folder do not fail.
            std::filesystem::create_directories(wave.parent_path());
            RenderScore(scores / SlotScores[slot], wave, SoundSlotTable[slot].Repeats);
        }
        return 0;
    }
    // "render" takes exactly three arguments, or four when the last one is the word "loop"; any
    // other fourth word falls through to the usage text.
    if (mode == "render" && (argc == 4 || (argc == 5 && std::string(argv[4]) == "loop"))) {
        RenderScore(argv[2], argv[3], argc == 5);
        return 0;
    }
    std::cerr << "usage: orvik_sounds all SCORE_DIR RUN_DIR\n"
                 "       orvik_sounds render SCORE OUT.wav [loop]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // Catching std::exception covers ScoreError, the std::runtime_error from WriteWave and the
    // filesystem errors from create_directories alike.
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "orvik_sounds: " << error.what() << '\n';
        return 1;
    }
}
