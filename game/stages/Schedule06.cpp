/*
 * Sets up the last stage. A ground table, a wave column and a boss factory are gathered into one
 * ScriptShape, which Script hands to RunScript. The constructor points both the ground cursor and
 * the ground table at the first row and creates a KVLBossShadow. Destroying a Schedule06 raises
 * the shared rank.
 */
#include "game/stages/Schedule06.h"

#include "game/bosses/KVLBossCore.h"
#include "game/bosses/KVLBossShadow.h"
#include "game/state/GameState.h"

namespace {

// Each row pairs ten cell values with a length. The closing all-zero row is the only one with a
// negative length.
constexpr GroundRow Schedule06Ground[] = {
    {{ 0,  0,  0,  0,  0,  0,  0,  0,  0,  0}, 384},
    {{ 0,  1,  2,  2,  9,  1,  2,  2,  1,  0}, 256},
    {{ 0,  1,  2,  2,  1,  9,  2,  2,  1,  0}, 256},
    {{ 1,  2,  9,  2,  2,  2,  2,  2,  2,  1}, 384},
    {{ 9,  2,  2,  9,  2,  2,  2,  2,  2,  1}, 192},
    {{ 0,  0,  1,  2,  2,  2,  2,  2,  1,  0}, 256},
    {{ 0,  0,  0,  1,  9,  2,  2,  1,  0,  0}, 384},
    {{ 0,  0,  1,  2,  7,  2,  2,  2,  2,  1}, 320},
    {{ 1,  7,  2,  2,  2,  2,  2,  7,  2,  1}, 256},
    {{ 0,  1,  2,  2,  2,  2,  2,  2,  1,  0}, 128},
    {{ 0,  0,  0,  1,  2,  2,  1,  0,  0,  0}, 192},
    {{ 1,  6,  2,  2,  2,  2,  2,  2,  1,  0}, 128},
    {{ 1,  2,  2,  2,  7,  6,  6,  2,  2,  1}, 128},
    {{ 0,  0,  1,  2,  2,  2,  2,  1,  0,  0}, 192},
    {{ 1,  2,  2,  2,  2,  2,  7,  2,  8,  1}, 256},
    {{ 6,  2,  2,  2,  2,  8,  9,  2,  2,  1}, 384},
    {{ 1,  2,  2,  2,  2,  2,  2,  2,  2,  7}, 320},
    {{ 0,  0,  0,  0,  1,  8,  2,  2,  2,  1}, 384},
    {{ 0,  0,  0,  0,  6,  2,  2,  2,  2,  1}, 128},
    {{ 1,  2,  6,  2,  2,  6,  6,  2,  9,  1}, 192},
    {{ 0,  0,  0,  0,  0,  1,  2,  2,  2,  9}, 384},
    {{ 0,  0,  0,  0,  0,  0,  0,  0,  0,  0}, 1536},
    {{ 0,  0,  0,  0,  0,  0,  0,  0,  0,  0}, -1},
};

// The column opens with the intro step and closes with the loop step.
constexpr StageWaveColumn Waves = {{
    {WaveStep::Intro, 0},
    {WaveStep::Chiha, 4},
    {WaveStep::Chiha, 4},
    {WaveStep::Tuarebi, 4},
    {WaveStep::Tuarebi, 4},
    {WaveStep::Bogon, 5},
    {WaveStep::Bogon, 5},
    {WaveStep::Spinner, 12},
    {WaveStep::Spinner, 12},
    {WaveStep::Tuarebi, 4},
    {WaveStep::Tuarebi, 4},
    {WaveStep::Loop, 0},
}};

constexpr float BossPosition[3] = {320.0f, -720.0f, 1.0f};

constexpr ScriptShape Shape = {
    .Waves = &Waves,
    .SpinnerSpacing = 8,
    .CreateBoss = [](KVScheduleGrip* grip) { new KVLBossCore(grip, BossPosition); },
    .ClearTune = 8,
};

constexpr float RankRise = 0.4f;

}

Schedule06::Schedule06()
{
    GroundCursor = Schedule06Ground;
    GroundTable = Schedule06Ground;
    new KVLBossShadow();
}

Schedule06::~Schedule06()
{
    // The rise is added on each destruction with no ceiling here: a rank of 1.0 becomes 1.4 after
    // one destruction and 1.8 after two.
    GameState::Rank += RankRise;
}

void Schedule06::Script()
{
    RunScript(Shape);
}
