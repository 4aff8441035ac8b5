/*
 * Drives one stage: each tick Update first lays ground rows from the subclass's table and then
 * runs the subclass's Script, which for most stages is RunScript over a column of wave phases
 * followed by the boss phase. A row is ten cells wide, laid when RowWait runs out, and its codes
 * map to blocks, single ground targets or clusters of four small ones. Waves make their enemies
 * through the shape table, each enemy holding the shared grip, and the phase machine waits on the
 * grip's live count before it moves on. The boss phase counts down, makes the boss, waits for the
 * field to empty, then shows the clear banner and requests the next scene.
 */
#include "game/stages/KVSchedule.h"

#include "engine/TalAscii.h"
#include "engine/TalEngine.h"
#include "engine/TalWave.h"
#include "game/enemies/KVBogon.h"
#include "game/enemies/KVChiha.h"
#include "game/enemies/KVEnemy.h"
#include "game/enemies/KVHeaven.h"
#include "game/enemies/KVManta.h"
#include "game/enemies/KVNme.h"
#include "game/enemies/KVSpinner.h"
#include "game/enemies/KVTuarebi.h"
#include "game/stages/KVGndBlock.h"
#include "game/stages/KVGndEnemy.h"
#include "game/stages/KVScheduleGrip.h"
#include "game/state/GameState.h"

namespace {

constexpr std::int32_t OwnLayer = 0;
// Ten columns 64 pixels apart from x 32 cover x 32 to 608; rows appear at y -32, above the top
// edge.
constexpr std::int32_t ColumnCount = 10;
constexpr float FirstColumnX = 32.0f;
constexpr float ColumnWidth = 64.0f;
constexpr float RowY = -32.0f;
constexpr float GroundZ = 1.0f;

constexpr std::int32_t IntroTicks = 256;
constexpr std::int32_t BossMusic = 6;
constexpr std::int32_t BossDelay = 256;
constexpr std::int32_t ClearDelay = 128;
constexpr std::int32_t LeaveDelay = 768;

// Measured in ground ticks, which stop once the ground ends.
constexpr std::int32_t BannerTicks = 300;
constexpr std::uint32_t White = 0xFFFFFFFF;

enum class GroundObject : std::uint8_t { Nothing, Block, Enemy, SmallEnemies };

struct CellCode {
    GroundObject What;
    std::int32_t Value;  // the block's sprite cell or the enemy's kind
};

// By cell code; codes past the table lay nothing.
constexpr std::array<CellCode, 15> GroundCellCode = {{
    {GroundObject::Nothing, 0},
    {GroundObject::Block, 27},
    {GroundObject::Block, 28},
    {GroundObject::Block, 29},
    {GroundObject::Block, 30},
    {GroundObject::Enemy, 31},
    {GroundObject::Enemy, 32},
    {GroundObject::Enemy, 33},
    {GroundObject::Enemy, 34},
    {GroundObject::Enemy, 35},
    {GroundObject::Block, 36},
    {GroundObject::Block, 37},
    {GroundObject::Block, 38},
    {GroundObject::Block, 39},
    {GroundObject::SmallEnemies, 40},
}};

// Where the four small targets of one cell sit around its centre, in the order they are laid.
constexpr float SmallEnemyOffsets[4][2] = {{-16.0f, -16.0f}, {16.0f, -16.0f}, {-16.0f, 16.0f}, {16.0f, 16.0f}};

// How a wave step spawns its enemies. A wave with a spread draws one number per enemy for
// x = centre + (r / 16384 - 1) * spread; the centre lies on the half away from the player.
struct WaveShape {
    // Makes one enemy that holds the script's grip, at the given position.
    void (*Create)(KVScheduleGrip* grip, const float position[3]);
    // Half-width of the random x range; 0 puts every enemy at the centre.
    float Spread;
    // Used when the player's x is past 320. Example: with Nme the wave then centres on x 120,
    // otherwise on 520.
    float CentreWhenPlayerRight;
    float CentreOtherwise;
    // Spawn y: the negative values lie above the top edge; Manta alone starts at a positive y,
    // 544.
    float Y;
    // Ticks between enemies, less one.
    std::int32_t Spacing;
    // Ticks to wait once the wave is gone, before the next phase.
    std::int32_t Pause;
};

// In the order of WaveStep from Nme on. The spinners' spacing is the script's own.
constexpr std::array<WaveShape, 7> WaveShapes = {{
    {[](KVScheduleGrip* grip, const float p[3]) { new KVNme(grip, p); }, 64.0f, 120.0f, 520.0f, -16.0f, 16, 96},
    {[](KVScheduleGrip* grip, const float p[3]) { new KVSpinner(grip, p); }, 128.0f, 160.0f, 480.0f, -24.0f, 0, 96},
    {[](KVScheduleGrip* grip, const float p[3]) { new KVBogon(grip, p); }, 0.0f, 320.0f, 320.0f, -24.0f, 16, 96},
    {[](KVScheduleGrip* grip, const float p[3]) { new KVChiha(grip, p); }, 64.0f, 100.0f, 540.0f, -24.0f, 24, 96},
    {[](KVScheduleGrip* grip, const float p[3]) { new KVTuarebi(grip, p); }, 128.0f, 160.0f, 480.0f, -24.0f, 16, 96},
    {[](KVScheduleGrip* grip, const float p[3]) { new KVHeaven(grip, p); }, 0.0f, 64.0f, 576.0f, -24.0f, 32, 192},
    {[](KVScheduleGrip* grip, const float p[3]) { new KVManta(grip, p); }, 240.0f, 320.0f, 320.0f, 544.0f, 600, 120},
}};

const WaveShape& ShapeOf(WaveStep step)
{
    // Subtracting Nme maps Nme to 0 and Manta to 6; RunWavePhase routes None, Intro and Loop
    // elsewhere, so only steps from Nme on reach here.
    return WaveShapes[static_cast<std::size_t>(step) - static_cast<std::size_t>(WaveStep::Nme)];
}

// Reads the player position of the previous tick: the player updates after the script.
float SpawnX(const WaveShape& shape)
{
    // A player exactly at x 320 counts as left and gets CentreOtherwise.
    const float centre = GameState::PlayerPos[0] > 320.0f ? shape.CentreWhenPlayerRight : shape.CentreOtherwise;
    if (shape.Spread == 0.0f)
        return centre;
    // Example: a draw of 0.5 with Nme's spread 64 and centre 120 gives x 152.
    return DrawSigned() * shape.Spread + centre;
}

}

// The grip starts with the script's own reference. The subclass constructor must set GroundCursor
// before the first Update, which reads it at once.
KVSchedule::KVSchedule()
    : TalBehave(OwnLayer)
    , FrameCount(0)
    , RowWait(0)
    , GroundEnded(false)
    , StageClear(false)
    , Grip(new KVScheduleGrip())
    , GroundCursor(nullptr)
    , GroundTable(nullptr)
    , Phase(0)
    , LastPhase(-1)
    , Step(0)
    , Timer(0)
    , Count(0)
{
    TalWave::PlayMusic(GameState::StageMusic);
}

KVSchedule::~KVSchedule()
{
    // Only the script's reference goes; enemies still holding the grip keep it alive, and the last
    // of them deletes it.
    Grip->Release();
}

// The script runs after the ground step, so it sees GroundEnded on the tick the last row is laid.
bool KVSchedule::Update()
{
    GroundStep();
    Script();
    // The script object never ends itself; the stage is left through RequestedScene.
    return true;
}

void KVSchedule::GroundStep()
{
    // After the last row nothing more is read, and FrameCount stops advancing.
    if (GroundEnded)
        return;
    // The constructor's RowWait of 0 lays the first row on the first tick.
    if (RowWait <= 0) {
        float position[3] = {FirstColumnX, RowY, GroundZ};
        for (std::int32_t column = 0; column < ColumnCount; ++column) {
            SpawnGroundCell(position, GroundCursor->Codes[column]);
            position[0] += ColumnWidth;
        }
        // The wait is read before the cursor moves on. Example: a wait of 128 counts down to 0 and
        // lays the next row 128 ticks later, which is 128 pixels of scroll.
        RowWait = GroundCursor->Wait;
        // The marking row was laid above; the cursor moves past it but is never read again.
        if (RowWait < 0)
            GroundEnded = true;
        ++GroundCursor;
    }
    FrameCount += 1;
    RowWait -= 1;
}

void KVSchedule::SpawnGroundCell(const float position[3], std::uint8_t code)
{
    // Codes 15 and above lay nothing.
    if (code >= GroundCellCode.size())
        return;
    const CellCode& cell = GroundCellCode[code];
    switch (cell.What) {
    case GroundObject::Nothing:
        break;
    case GroundObject::Block:
        new KVGndBlock(position, cell.Value);
        break;
    case GroundObject::Enemy:
        new KVGndEnemy(position, cell.Value);
        break;
    case GroundObject::SmallEnemies:
        // Four separate targets at plus or minus 16 around the cell centre, each with its own hit
        // points.
        for (const auto& offset : SmallEnemyOffsets) {
            const float at[3] = {position[0] + offset[0], position[1] + offset[1], position[2]};
            new KVGndEnemy(at, cell.Value);
        }
        break;
    }
}

void KVSchedule::Draw()
{
    TalAscii* const text = TalAscii::Instance;
    // Banner at column 16, row 12; once the stage is clear a second banner uses rows 9 and 11.
    if (FrameCount < BannerTicks) {
        text->Column = 16;
        text->Row = 12;
        text->Colour = White;
        text->PrintValue(GameState::Stage, "STAGE %d");
    }
    if (StageClear) {
        text->Column = 16;
        text->Row = 9;
        text->Colour = White;
        text->PrintValue(GameState::Stage, "STAGE %d");
        text->Column = 17;
        text->Row = 11;
        text->Print("CLEAR!");
    }
}

void KVSchedule::RunScript(const ScriptShape& shape)
{
    // Runs first, so a phase changed on the previous tick starts with Step, Timer and Count at 0.
    BeginPhase();
    if (Phase == BossPhaseIndex)
        BossPhase(shape.CreateBoss, shape.ClearTune);
    else
        RunWavePhase(*shape.Waves, shape.SpinnerSpacing);
    // Checked after the phase has run, so the boss countdown starts at once, even while wave
    // enemies are still alive; FinishStage waits for them later.
    if (Phase < BossPhaseIndex && GroundEnded)
        Phase = BossPhaseIndex;
}

void KVSchedule::BeginPhase()
{
    // Resets happen once, on the first tick a phase runs, whether the phase advanced itself or was
    // jumped to.
    if (Phase != LastPhase) {
        LastPhase = Phase;
        Step = 0;
        Timer = 0;
        Count = 0;
    }
}

void KVSchedule::RunWavePhase(const StageWaveColumn& waves, std::int32_t spinnerSpacing)
{
    // Negative phases and phases 20 and above do nothing here.
    if (Phase < 0 || Phase >= static_cast<std::int32_t>(waves.size()))
        return;
    const PhaseEntry& entry = waves[static_cast<std::size_t>(Phase)];
    switch (entry.Step) {
    // A None phase never advances by itself; only a jump moves the script on.
    case WaveStep::None:
        break;
    case WaveStep::Intro:
        Intro();
        break;
    case WaveStep::Loop:
        // Back to phase 1, past the intro; BeginPhase resets the phase state on the next tick.
        Phase = 1;
        break;
    default:
        Wave(entry.Step, entry.Count, spinnerSpacing);
        break;
    }
}

void KVSchedule::Intro()
{
    // Timer 256 is decremented on that same tick, so Phase advances on the 257th tick of the
    // intro.
    if (Step == 0) {
        Timer = IntroTicks;
        Step = 1;
    }
    Timer -= 1;
    if (Timer < 0)
        Phase += 1;
}

// The count is the number of enemies; each comes spacing + 1 ticks after the one before. Then the
// step waits until no enemy of the script is left, leftovers of earlier waves included.
void KVSchedule::Wave(WaveStep step, std::int32_t count, std::int32_t spinnerSpacing)
{
    const WaveShape& shape = ShapeOf(step);
    switch (Step) {
    case 0: {
        // Each enemy draws its own x; z is always 1.
        const float position[3] = {SpawnX(shape), shape.Y, 1.0f};
        shape.Create(Grip, position);
        // Spinners take the script's spacing, and their shape's 0 goes unused.
        Timer = step == WaveStep::Spinner ? spinnerSpacing : shape.Spacing;
        Step = 1;
        // The fallthrough decrements on the spawn tick too: with spacing 16 the timer reaches -1
        // on the 17th tick, and the next enemy appears on the tick after that.
        [[fallthrough]];
    }
    case 1:
        Timer -= 1;
        if (Timer >= 0)
            return;
        Count += 1;
        // Count is checked only after a spawn, so a count of 0 or 1 still makes one enemy.
        Step = Count < count ? 0 : 2;
        return;
    case 2:
        // Every live holder of the grip counts here, and nothing limits the wait.
        if (Grip->LiveCount > 0)
            return;
        // The phase moves on 97 ticks after the field empties, for a pause of 96.
        Timer = shape.Pause;
        Step = 3;
        return;
    case 3:
        Timer -= 1;
        if (Timer < 0)
            Phase += 1;
        return;
    default:
        return;
    }
}

void KVSchedule::BossPhase(void (*createBoss)(KVScheduleGrip* grip), std::int32_t clearTune)
{
    // Steps 0 and 1 make the boss once; from step 2 on FinishStage waits for the boss and any
    // leftovers to be gone.
    if (Step <= 1) {
        if (BossCountdown()) {
            createBoss(Grip);
            Step = 2;
        }
        return;
    }
    FinishStage(2, clearTune);
}

bool KVSchedule::BossCountdown()
{
    if (Step == 0) {
        TalWave::PlayMusic(BossMusic);
        Timer = BossDelay;
        Step = 1;
    }
    Timer -= 1;
    return Timer < 0;
}

// The last step is never left: it writes the same scene request every tick until the scene ends.
void KVSchedule::FinishStage(std::int32_t first, std::int32_t clearTune)
{
    // Waits for an empty field, then 129 ticks of silence before the clear tune and banner, then
    // 769 ticks before the scene request.
    if (Step == first) {
        if (Grip->LiveCount > 0)
            return;
        TalWave::StopMusic();
        Timer = ClearDelay;
        Step = first + 1;
    } else if (Step == first + 1) {
        Timer -= 1;
        if (Timer >= 0)
            return;
        TalWave::PlayMusic(clearTune);
        StageClear = true;
        Timer = LeaveDelay;
        Step = first + 2;
    } else if (Step == first + 2) {
        Timer -= 1;
        if (Timer >= 0)
            return;
        // A demo returns to the title instead of going on to the next stage.
        TalEngine::RequestedScene = GameState::Demo ? TITLE : NEXT;
    }
}
