#pragma once
#include "engine/TalBehave.h"

#include <array>
#include <cstdint>

class KVScheduleGrip;

// One row of a ground table: a cell code per 64-pixel column, then the ticks until the next row.
// A negative wait marks the last row of the table, which is still laid.
struct GroundRow {
    std::uint8_t Codes[10];
    std::int16_t Wait;
};

// What a stage script runs in one phase of its phase machine.
enum class WaveStep : std::uint8_t {
    None,
    Intro,
    Loop,
    Nme,
    Spinner,
    Bogon,
    Chiha,
    Tuarebi,
    Heaven,
    Manta,
};

struct PhaseEntry {
    WaveStep Step;
    std::int32_t Count;
};

// The phases a script runs while its ground lasts, by phase number; phases left out do nothing.
// The boss phase comes after them.
using StageWaveColumn = std::array<PhaseEntry, 20>;

// What sets one stage script apart from the others that share the plain boss phase.
struct ScriptShape {
    const StageWaveColumn* Waves;
    std::int32_t SpinnerSpacing;
    void (*CreateBoss)(KVScheduleGrip* grip);
    std::int32_t ClearTune;
};

// The base of the six stage scripts, the only object of layer 0: it lays the stage's ground rows
// as the field scrolls, owns the group handle of the enemies the script releases, runs the
// script's phase machine and prints the stage banner. The stage lasts as long as its ground table.
class KVSchedule : public TalBehave {
public:
    static constexpr std::int32_t BossPhaseIndex = 20;

    KVSchedule();
    ~KVSchedule() override;

    bool Update() override;
    void Draw() override;
    virtual void Script() = 0;
    virtual void GroundStep();

    void SpawnGroundCell(const float position[3], std::uint8_t code);

    std::int32_t FrameCount;
    std::int32_t RowWait;
    bool GroundEnded;
    bool StageClear;
    KVScheduleGrip* Grip;
    const GroundRow* GroundCursor;
    const GroundRow* GroundTable;

    // The phase machine every script runs: a change of Phase resets Step, Timer and Count.
    std::int32_t Phase;
    std::int32_t LastPhase;
    std::int32_t Step;
    std::int32_t Timer;
    std::int32_t Count;

protected:
    // The whole Script of a stage that ends with the plain boss phase.
    void RunScript(const ScriptShape& shape);

    void BeginPhase();
    void RunWavePhase(const StageWaveColumn& waves, std::int32_t spinnerSpacing);
    void BossPhase(void (*createBoss)(KVScheduleGrip* grip), std::int32_t clearTune);
    // Steps 0 and 1 of a boss phase: the boss music, then 256 ticks; true on the tick they run out.
    bool BossCountdown();
    // The end of a boss phase from its step `first` on: wait for every enemy of the script to be
    // gone, stop the music, play the clear tune with the banner, then leave the stage.
    void FinishStage(std::int32_t first, std::int32_t clearTune);

private:
    void Intro();
    void Wave(WaveStep step, std::int32_t count, std::int32_t spinnerSpacing);
};
