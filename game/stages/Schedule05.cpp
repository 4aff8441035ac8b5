/*
 * The fifth stage: a ground table, a wave column that loops phases 1 to 11, a jump to the manta
 * phases once the ground clock passes 5040, and a rush of sixteen boss units in place of the plain
 * boss phase. Script repeats the order RunScript uses, but adds the manta jump and makes the boss
 * phase wait for an empty field. The rush reuses BossCountdown and FinishStage from the base, puts
 * its own spawn steps between them, and makes each unit faster than the last.
 */
#include "game/stages/Schedule05.h"

#include "game/bosses/KVBoss3.h"
#include "game/enemies/KVEnemy.h"
#include "game/stages/KVScheduleGrip.h"

namespace {

// Uses codes 1 and 2 for blocks, 6 to 9 for single targets and 14 for clusters of four small ones.
// It opens with 384 ticks of bare ground and ends with 1280 more before the end marker.
constexpr GroundRow Schedule05Ground[] = {
    {{ 0,  0,  0,  0,  0,  0,  0,  0,  0,  0}, 384},
    {{ 0,  0,  0,  1,  2,  6,  2,  1,  0,  0}, 128},
    {{ 0,  1,  2,  8, 14,  2,  2, 14,  1,  0}, 128},
    {{ 0,  0,  0,  1,  2,  7,  9, 14, 14,  1}, 64},
    {{ 0,  0,  1,  6,  2,  2,  2,  2, 14,  0}, 128},
    {{ 0,  0,  1,  2,  2,  2, 14,  2,  1,  0}, 128},
    {{ 1, 14,  6,  6,  2, 14,  2,  2,  2,  1}, 192},
    {{ 1,  2,  2,  6, 14,  6,  6,  2,  2,  1}, 128},
    {{ 0,  1, 14,  2,  2,  2, 14,  0,  0,  0}, 128},
    {{ 0,  0,  0,  1,  1,  1,  1,  0,  0,  0}, 64},
    {{ 0,  0,  0, 14, 14, 14, 14,  0,  0,  0}, 64},
    {{ 0,  1,  2,  6,  2,  2,  7,  2, 14,  0}, 128},
    {{ 0,  0,  1,  2,  2,  2,  1,  0,  0,  0}, 128},
    {{ 0,  1,  2, 14,  6, 14, 14,  2,  1,  0}, 128},
    {{ 0,  1, 14,  6,  7,  2, 14,  0,  0,  0}, 192},
    {{ 1,  2,  2,  2,  2,  2,  2,  2,  2,  1}, 192},
    {{ 0,  1,  2,  2,  2, 14,  2, 14,  8,  1}, 128},
    {{ 0,  0,  1,  7,  2,  2,  2,  9, 14,  6}, 128},
    {{ 0, 14,  2,  6,  2,  2,  2,  2, 14,  1}, 64},
    {{ 0,  0,  0,  0,  0, 14, 14, 14, 14,  1}, 128},
    {{ 0,  0,  0,  7,  2, 14,  2,  2,  2,  1}, 64},
    {{ 0,  0,  0,  0,  1,  2,  2,  2, 14,  1}, 128},
    {{ 0,  0,  1,  2,  7,  2,  2,  2,  2,  1}, 128},
    {{ 1,  2,  2,  2,  2,  8,  2, 14,  2,  1}, 128},
    {{ 0,  0,  0,  0,  0,  1,  2, 14,  2, 14}, 256},
    {{ 0,  0,  0, 14,  2,  2,  2,  6,  2,  1}, 64},
    {{ 0,  1,  8,  2,  2,  2,  2,  2, 14,  7}, 320},
    {{ 0,  0,  0, 14,  2,  2,  2, 14, 14,  1}, 128},
    {{ 1,  2,  2,  9,  2,  2, 14,  2,  2,  1}, 192},
    {{14,  2,  7,  2,  2,  2, 14, 14,  2,  1}, 64},
    {{ 0,  0,  0,  0,  0,  0,  1, 14, 14,  0}, 64},
    {{ 0,  0,  0,  0,  0,  6,  2,  2,  1,  0}, 256},
    {{ 0,  0,  1,  2, 14,  2,  2,  2,  2,  1}, 256},
    {{ 0,  0,  0,  1, 14,  2,  2, 14, 14,  0}, 128},
    {{ 0,  0,  1,  2,  2,  2,  2,  2,  1,  0}, 192},
    {{ 1,  2, 14, 14,  2,  2,  2,  8, 14,  1}, 64},
    {{ 0,  1,  2,  2, 14,  2,  2, 14,  2, 14}, 192},
    {{ 0, 14,  2,  2,  8, 14,  2,  2,  6,  0}, 128},
    {{ 1,  2,  6,  2,  2,  2,  2, 14,  0,  0}, 128},
    {{ 0,  0,  1,  6, 14,  1,  0,  0,  0,  0}, 128},
    {{ 0,  1,  7,  2,  2,  2,  8,  2,  1,  0}, 128},
    {{14,  2,  2,  6, 14, 14,  2,  2,  2,  1}, 192},
    {{ 0,  0,  1,  2,  8,  2,  2, 14,  2,  1}, 128},
    {{ 0,  0,  0,  0,  0,  1,  8,  0,  0,  0}, 128},
    {{ 1,  2,  6,  2, 14, 14, 14,  2,  2,  1}, 64},
    {{ 0,  0,  0,  0,  1, 14, 14, 14,  1,  0}, 128},
    {{ 0,  6,  2,  2,  2,  2,  2,  2,  2,  9}, 64},
    {{ 6,  2,  2,  2, 14,  2,  2,  2, 14,  7}, 128},
    {{ 0,  0, 14, 14,  6,  2,  2,  6,  2,  1}, 64},
    {{ 0,  6,  2, 14,  8,  2,  2,  2,  2,  1}, 128},
    {{ 0,  0,  1, 14,  2,  2,  2, 14,  2,  9}, 128},
    {{ 1, 14,  2,  2,  2, 14,  2,  2,  2,  1}, 192},
    {{ 0,  0,  0,  1, 14, 14,  2,  1,  0,  0}, 192},
    {{ 0,  0,  0, 14,  2, 14, 14, 14,  1,  0}, 128},
    {{ 0,  0,  0, 14,  2,  2,  6,  2,  2,  1}, 320},
    {{ 0,  0,  0,  0,  0,  1,  2,  2,  2,  1}, 64},
    {{ 0,  1,  2, 14, 14,  2,  2,  2,  2,  1}, 64},
    {{ 0,  0,  0,  0, 14,  9,  2,  2,  2,  1}, 192},
    {{ 0,  0,  0,  1,  2,  2,  2,  2,  2,  1}, 64},
    {{ 0,  0,  0,  0,  1,  2, 14,  2,  2, 14}, 256},
    {{ 0,  0,  0,  0,  0,  0,  1,  0,  0,  0}, 128},
    {{14,  2,  2,  2,  2, 14,  8, 14,  2,  1}, 192},
    {{ 0,  1, 14,  2,  2, 14, 14, 14,  2,  1}, 64},
    {{ 0,  0,  0,  0,  0, 14,  8,  8, 14,  1}, 256},
    {{ 0,  0,  0,  0,  0,  0,  0,  0,  0,  0}, 1280},
    {{ 0,  0,  0,  0,  0,  0,  0,  0,  0,  0}, -1},
};

// Phase 0 is the intro, phases 1 to 10 run the waves and phase 11 loops back to 1, so 12 to 14 are
// never reached and 15 and 16 are entered only by the manta jump. Entries 17 to 19 are
// value-initialised to None.
constexpr StageWaveColumn Waves = {{
    {WaveStep::Intro, 0},
    {WaveStep::Nme, 8},
    {WaveStep::Nme, 8},
    {WaveStep::Spinner, 12},
    {WaveStep::Spinner, 12},
    {WaveStep::Chiha, 4},
    {WaveStep::Chiha, 4},
    {WaveStep::Tuarebi, 4},
    {WaveStep::Tuarebi, 4},
    {WaveStep::Bogon, 5},
    {WaveStep::Bogon, 5},
    {WaveStep::Loop, 0},
    {WaveStep::None, 0},
    {WaveStep::None, 0},
    {WaveStep::None, 0},
    {WaveStep::Manta, 4},
    {WaveStep::Manta, 4},
}};

// Each spinner comes 9 ticks after the one before.
constexpr std::int32_t SpinnerSpacing = 8;
// Past this stage tick the waves give way to the rising craft, even in the middle of a wave.
constexpr std::int32_t MantaTick = 5040;
// After the two manta waves, phase 17 is None, so the script stays there until the boss jump.
constexpr std::int32_t MantaPhase = 15;

constexpr std::int32_t RushUnits = 16;
// A unit waits while this many enemies of the script are alive.
constexpr std::int32_t RushCrowd = 5;
// Each unit is at least 241 ticks after the last; the crowd check can add more.
constexpr std::int32_t RushSpacing = 240;
constexpr float FirstRushSpeed = 1.0f;
// Speeds run 1.0, 1.5 and so on up to 8.5 for the sixteenth unit.
constexpr float RushSpeedStep = 0.5f;
constexpr std::int32_t ClearTune = 7;

}

Schedule05::Schedule05()
    : RushSpeed(FirstRushSpeed)
{
    // GroundStep reads through the cursor, and the table pointer keeps the first row.
    GroundCursor = Schedule05Ground;
    GroundTable = Schedule05Ground;
}

// The boss rush begins only once the ground has ended and no enemy of the script is left.
void Schedule05::Script()
{
    // Runs first, so jumps made at the end of the previous tick start with fresh phase state.
    BeginPhase();
    if (Phase == BossPhaseIndex)
        BossRush();
    else
        RunWavePhase(Waves, SpinnerSpacing);
    // Checked every tick, so the jump can cut a wave midway. FrameCount freezes once the ground
    // has ended, so the jump only happens if the ground lasts past that tick.
    if (Phase < MantaPhase && FrameCount > MantaTick)
        Phase = MantaPhase;
    if (Phase < BossPhaseIndex && GroundEnded && Grip->LiveCount <= 0)
        Phase = BossPhaseIndex;
}

// Each unit draws its x, then its variant, before it is made; there is no limit on the wait for
// the crowd to thin.
void Schedule05::BossRush()
{
    switch (Step) {
    case 0:
    case 1:
        if (BossCountdown()) {
            // Count now holds the units still to come.
            Count = RushUnits;
            Step = 2;
        }
        return;
    case 2: {
        // A new unit joins only while at most four holders of the grip are alive.
        if (Grip->LiveCount >= RushCrowd)
            return;
        // x lies within 320 plus or minus 160; a draw of -0.5 gives 240.
        const float x = DrawSigned() * 160.0f + 320.0f;
        const float position[3] = {x, -48.0f, 1.0f};
        // Example: a draw of 0.6 gives 2.4, truncated to 2, so variant 66.
        const std::int32_t variant = 64 + static_cast<std::int32_t>(DrawUnit() * 4.0f);
        new KVBoss3(Grip, position, variant, RushSpeed);
        Count -= 1;
        RushSpeed += RushSpeedStep;
        Timer = RushSpacing;
        Step = 3;
        return;
    }
    case 3:
        Timer -= 1;
        if (Timer >= 0)
            return;
        // After the sixteenth unit Count is 0, and step 4 hands over to FinishStage, which first
        // waits for every unit to be gone.
        Step = Count > 0 ? 2 : 4;
        return;
    default:
        FinishStage(4, ClearTune);
        return;
    }
}
