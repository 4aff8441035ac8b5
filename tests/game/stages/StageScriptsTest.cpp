/*
 * Checks the six stage scripts against the engine's per-tick update loop. Each test builds a
 * script, runs the fixture's ticks and watches what the script puts into layer 5. The things
 * watched are ground tables, spawn timing, spawn side, phase changes and boss entry. Spawn
 * positions are predicted by reseeding `crt::srand`, drawing with `NextSpawnX`, then reseeding so
 * the script makes the same draws. The helper objects below sit in chosen layers so they run
 * before or after the script in a tick.
 */
#include "engine/TalInput.h"
#include "game/bosses/KVBoss.h"
#include "game/bosses/KVBoss3.h"
#include "game/bosses/KVLBossShadow.h"
#include "game/enemies/KVBogon.h"
#include "game/enemies/KVChiha.h"
#include "game/enemies/KVEnemy.h"
#include "game/enemies/KVHeaven.h"
#include "game/enemies/KVManta.h"
#include "game/enemies/KVNme.h"
#include "game/enemies/KVSpinner.h"
#include "game/enemies/KVTuarebi.h"
#include "game/scenes/EngineGame.h"
#include "game/stages/KVGndBlock.h"
#include "game/stages/KVScheduleGrip.h"
#include "game/stages/Schedule01.h"
#include "game/stages/Schedule02.h"
#include "game/stages/Schedule03.h"
#include "game/stages/Schedule04.h"
#include "game/stages/Schedule05.h"
#include "game/stages/Schedule06.h"
#include "tests/game/support/ScriptScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

using namespace script_scene;

namespace {

using MakeScript = std::function<KVSchedule*()>;

// Indexed by stage number minus one; each call returns a new script that the caller owns.
const MakeScript Makers[6] = {
    [] { return new Schedule01(); }, [] { return new Schedule02(); }, [] { return new Schedule03(); },
    [] { return new Schedule04(); }, [] { return new Schedule05(); }, [] { return new Schedule06(); },
};

// An enemy of the script that lives until the test lets it go.
class HeldEnemy : public TalBehave {
public:
    // Taking a hold on the script's grip makes this object count among the script's live enemies
    // while it exists.
    explicit HeldEnemy(KVScheduleGrip* grip)
        : TalBehave(5)
        , Grip(grip)
    {
    }
    // Returns false once a test sets `Gone`, which the tests use to let the object go.
    bool Update() override { return !Gone; }
    void Draw() override {}

    ScheduleGripHold Grip;
    bool Gone = false;
};

// Behind the script in layer 0, so it runs before any enemy's first update: it keeps the x at
// which the script put the newest enemy.
class SpawnWatch : public TalBehave {
public:
    SpawnWatch()
        : TalBehave(0)
    {
    }
    bool Update() override
    {
        // `Tails[5]` is the last object of the enemy layer, so a new spawn is read in its spawn
        // tick before its own update moves it.
        if (const auto* enemy = dynamic_cast<KVEnemy*>(TalBehave::Tails[5]))
            SpawnX = enemy->Position[0];
        return true;
    }
    void Draw() override {}

    // Stays at -1000 when no enemy was seen.
    float SpawnX = -1000.0f;
};

// Publishes its x as the ship does, in layer 9, after the script has run.
class StandInShip : public TalBehave {
public:
    explicit StandInShip(float x)
        : TalBehave(9)
        , X(x)
    {
    }
    bool Update() override
    {
        // Runs after the script in each tick, so the script only ever reads the x published in an
        // earlier tick.
        GameState::PlayerPos[0] = X;
        return true;
    }
    void Draw() override {}

    float X;
};

// The x of a wave's spawn from the next draw: the centre plus (r / 16384 - 1) times the spread.
float NextSpawnX(float centre, float spread)
{
    // Example: a draw of 24576 gives 0.5, so centre 520 and spread 64 give 552.
    return (static_cast<float>(crt::rand()) / 16384.0f - 1.0f) * spread + centre;
}

template <typename T>
void DeleteAll(std::int32_t layer)
{
    // Deletes objects directly, without going through their updates.
    for (T* object : ObjectsOf<T>(layer))
        delete object;
}

class StageScripts : public ScriptFixture {};

}

TEST_F(StageScripts, TheGroundTablesOfTheSixStages)
{
    struct Case {
        int rows, waits, firstWait, longWait, enemies, blocks;
        std::set<int> codes;
    };
    // Fields are row count, sum of waits, the first wait, the last row's wait, enemy count, block
    // count and the set of nonzero codes.
    const Case cases[6] = {
        {40, 5760, 384, 512, 32, 150, {1, 2, 3, 5, 6, 9}},
        {65, 9984, 512, 1024, 66, 354, {1, 2, 3, 5, 6, 7, 9}},
        {82, 9216, 512, 1024, 74, 412, {1, 2, 3, 5, 6, 7, 8, 9}},
        {105, 9088, 384, 1536, 151, 308, {3, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {66, 10432, 384, 1280, 454, 301, {1, 2, 6, 7, 8, 9, 14}},
        {23, 7040, 384, 1536, 26, 134, {1, 2, 6, 7, 8, 9}},
    };
    for (int n = 0; n < 6; ++n) {
        const Case& c = cases[n];
        const std::unique_ptr<KVSchedule> script(Makers[n]());
        const GroundRow* const table = script->GroundTable;
        ASSERT_EQ(script->GroundCursor, table);
        int rows = 0, waits = 0, enemies = 0, blocks = 0;
        std::set<int> codes;
        // The table has no length; the row whose wait is negative ends it and is still counted.
        for (const GroundRow* row = table;; ++row) {
            ++rows;
            for (const std::uint8_t code : row->Codes) {
                if (code != 0)
                    codes.insert(code);
                // Codes 1–4 and 10–13 place ground blocks.
                blocks += (code >= 1 && code <= 4) || (code >= 10 && code <= 13);
                // Codes 5–9 place one enemy each, and code 14 places four.
                enemies += code >= 5 && code <= 9 ? 1 : (code == 14 ? 4 : 0);
            }
            if (row->Wait < 0)
                break;
            EXPECT_TRUE(row->Wait % 64 == 0 && row->Wait >= 64 && row->Wait <= 1536) << n + 1 << " row " << rows - 1;
            waits += row->Wait;
        }
        EXPECT_EQ(rows, c.rows) << n + 1;
        EXPECT_EQ(waits, c.waits) << n + 1;
        EXPECT_EQ(table[0].Wait, c.firstWait) << n + 1;
        // `rows - 2` is the last row that has a wait, since `rows - 1` is the end row.
        EXPECT_EQ(table[rows - 2].Wait, c.longWait) << n + 1;
        EXPECT_EQ(enemies, c.enemies) << n + 1;
        EXPECT_EQ(blocks, c.blocks) << n + 1;
        EXPECT_EQ(codes, c.codes) << n + 1;
        // The first row, the last waited row and the end row all carry no codes.
        for (const int empty : {0, rows - 2, rows - 1})
            for (const std::uint8_t code : table[empty].Codes)
                EXPECT_EQ(code, 0) << n + 1 << " row " << empty;
    }
}

// Rows of wait 64 lie edge to edge: the diagonal band of the fourth stage's first rows.
TEST_F(StageScripts, RowsOfWait64LieEdgeToEdge)
{
    new Schedule04();
    // The first wait of 384 plus four rows of 64 brings in the first five rows.
    TicksUntil(1 + 384 + 4 * 64);
    std::vector<std::pair<float, float>> band;
    for (const KVGndBlock* block : ObjectsOf<KVGndBlock>(3))
        if (block->Cell == 39)
            band.emplace_back(block->Position[0], block->Position[1]);
    // Each later row sits 64 right and 64 up, so rows 64 ticks apart touch with no gap.
    const std::vector<std::pair<float, float>> expected = {
        {32.0f, 225.0f}, {96.0f, 161.0f}, {160.0f, 97.0f}, {224.0f, 33.0f}, {288.0f, -31.0f}};
    EXPECT_EQ(band, expected);
}

// With the player on the left the dives come in on the right; the spawn draws come before anything
// the enemy draws itself.
TEST_F(StageScripts, TheFirstStageIntroAndFirstWaves)
{
    auto* script = new Schedule01();
    // Draws the five spawn xs ahead, then reseeds so the script repeats the same draws.
    crt::srand(920);
    std::vector<float> xs;
    for (int i = 0; i < 5; ++i)
        xs.push_back(NextSpawnX(520.0f, 64.0f));
    crt::srand(920);

    TicksUntil(257);
    EXPECT_EQ(script->Phase, 1) << "the intro ends in tick 257";
    EXPECT_EQ(CountOf<KVNme>(5), 0);
    // The waves come 17 ticks apart, starting the tick after the intro ends.
    const int spawnTicks[] = {258, 275, 292, 309, 326};
    for (int i = 0; i < 5; ++i) {
        TicksUntil(spawnTicks[i] - 1);
        EXPECT_EQ(CountOf<KVNme>(5), i);
        Tick();
        ASSERT_EQ(CountOf<KVNme>(5), i + 1) << "tick " << tick;
        EXPECT_NEAR(ObjectsOf<KVNme>(5).back()->Position[0], xs[static_cast<std::size_t>(i)], 0.1f);
    }
    EXPECT_EQ(script->Grip->LiveCount, 5);
    TicksUntil(341);
    EXPECT_EQ(script->Step, 1);
    Tick();
    EXPECT_EQ(script->Step, 2) << "the last spacing runs out in tick 342: the watch starts in tick 343";

    TicksUntil(400);
    DeleteAll<KVNme>(5);
    // Deleted in tick 400, seen gone in 401; 401 + 96 + 2 puts the next wave in tick 499.
    TicksUntil(498);
    EXPECT_EQ(CountOf<KVNme>(5), 0);
    EXPECT_EQ(script->Phase, 2);
    Tick();
    EXPECT_EQ(CountOf<KVNme>(5), 1) << "seen gone in tick 401, the next wave 98 ticks later";
}

// Spawns come spacing + 1 ticks apart; once the group is seen gone, the next phase's first enemy
// comes pause + 2 ticks later.
TEST_F(StageScripts, EachScriptsFirstWaveItsSpacingAndItsPause)
{
    struct Case {
        int script;
        int phase;
        std::function<int()> count;
        int spacing;
        int pause;
    };
    const Case cases[] = {
        {1, 0, [] { return CountOf<KVNme>(5); }, 17, 96},      {2, 0, [] { return CountOf<KVChiha>(5); }, 25, 96},
        {3, 0, [] { return CountOf<KVSpinner>(5); }, 9, 96},   {4, 0, [] { return CountOf<KVNme>(5); }, 17, 96},
        {5, 0, [] { return CountOf<KVNme>(5); }, 17, 96},      {6, 0, [] { return CountOf<KVChiha>(5); }, 25, 96},
        {1, 4, [] { return CountOf<KVSpinner>(5); }, 13, 96},  {2, 3, [] { return CountOf<KVSpinner>(5); }, 13, 96},
        {6, 5, [] { return CountOf<KVBogon>(5); }, 17, 96},    {4, 3, [] { return CountOf<KVHeaven>(5); }, 33, 192},
        {3, 10, [] { return CountOf<KVTuarebi>(5); }, 17, 96}, {5, 15, [] { return CountOf<KVManta>(5); }, 601, 120},
    };
    for (const Case& c : cases) {
        TalBehave::DeleteAll();
        tick = 0;
        KVSchedule* const script = Makers[c.script - 1]();
        // Phase 0 waits out the 257-tick intro; a phase set by hand spawns in tick 1.
        int first = 258;
        if (c.phase != 0) {
            script->Phase = c.phase;
            first = 1;
        }
        TicksUntil(first - 1);
        EXPECT_EQ(c.count(), 0) << c.script << " phase " << c.phase;
        Tick();
        EXPECT_EQ(c.count(), 1) << c.script << " phase " << c.phase;
        // `spacing` is the gap in ticks between the first and second spawn.
        TicksUntil(first + c.spacing - 1);
        EXPECT_EQ(c.count(), 1) << c.script << " phase " << c.phase;
        Tick();
        EXPECT_EQ(c.count(), 2) << c.script << " phase " << c.phase;

        // Step 2 is the watch for the group; the bound stops a script that never reaches it.
        while (script->Step != 2 && tick < 10000)
            Tick();
        DeleteAll<KVEnemy>(5);
        const int seenGone = tick + 1;
        // Tick `seenGone + pause + 2` must bring the next phase's first enemy.
        TicksUntil(seenGone + c.pause + 1);
        EXPECT_EQ(CountOf<KVEnemy>(5), 0) << c.script << " phase " << c.phase;
        Tick();
        EXPECT_EQ(CountOf<KVEnemy>(5), 1) << c.script << " phase " << c.phase << ": the next phase's first enemy";
    }
}

// A wave comes in on the half away from the player, by the x the ship published in the tick before;
// a ship at exactly 320 counts as on the left.
TEST_F(StageScripts, TheSpawnSideFollowsThePlayersXOfThePreviousTick)
{
    struct Wave {
        const char* name;
        int script;
        int phase;
        // The third player x lies right of centre, so the wave flips to the left.
        float centres[3];  // with the player at x 319, 320 and 321
        float spread;
    };
    const Wave waves[] = {
        {"Nme", 1, 1, {520.0f, 520.0f, 120.0f}, 64.0f},
        {"Spinner", 3, 1, {480.0f, 480.0f, 160.0f}, 128.0f},
        {"Bogon", 3, 4, {320.0f, 320.0f, 320.0f}, 0.0f},
        {"Chiha", 2, 1, {540.0f, 540.0f, 100.0f}, 64.0f},
        {"Tuarebi", 3, 10, {480.0f, 480.0f, 160.0f}, 128.0f},
        {"Heaven", 4, 3, {576.0f, 576.0f, 64.0f}, 0.0f},
        {"Manta", 5, 15, {320.0f, 320.0f, 320.0f}, 240.0f},
    };
    const float playerXs[3] = {319.0f, 320.0f, 321.0f};
    for (const Wave& wave : waves) {
        for (std::size_t side = 0; side < 3; ++side) {
            const float playerX = playerXs[side];
            TalBehave::DeleteAll();
            KVSchedule* const script = Makers[wave.script - 1]();
            script->Phase = wave.phase;
            auto* watch = new SpawnWatch();
            GameState::PlayerPos[0] = playerX;
            // The ship publishes the opposite half. The spawn side comes out wrong if the script
            // reads a value written in the same tick.
            new StandInShip(side == 2 ? 0.0f : 640.0f);

            crt::srand(31);
            const float centre = wave.centres[side];
            // A zero spread makes no draw, so the spawn lands on the centre exactly.
            const float expected = wave.spread == 0.0f ? centre : NextSpawnX(centre, wave.spread);
            crt::srand(31);
            Tick();
            EXPECT_EQ(watch->SpawnX, expected) << wave.name << ", player at " << playerX;
        }
    }
}

// The ground ending stops the wave at once; the boss comes 256 ticks after the boss music, whatever
// is still alive.
TEST_F(StageScripts, TheGroundEndingInTheMiddleOfAWaveBringsTheBoss)
{
    auto* script = new Schedule01();
    script->Phase = 1;
    // Counts as a live enemy of the script. It shows the boss comes regardless of what is alive.
    auto* leftover = new HeldEnemy(script->Grip);
    // Spawns in ticks 1 and 18, 17 apart, so two are out by tick 20.
    TicksUntil(20);
    ASSERT_EQ(CountOf<KVNme>(5), 2);
    script->GroundEnded = true;
    Tick();
    EXPECT_EQ(script->Phase, KVSchedule::BossPhaseIndex);
    Tick();
    EXPECT_EQ(sounds.Of(SoundKind::Music).back(), (Sound{SoundKind::Music, 6, 22}));
    TicksUntil(40);
    EXPECT_EQ(CountOf<KVNme>(5), 2) << "the third would have come in tick 35";
    // The boss music is in tick 22, so the boss is due in tick 22 + 256 = 278.
    TicksUntil(22 + 255);
    EXPECT_EQ(CountOf<KVBoss>(5), 0);
    Tick();
    EXPECT_EQ(CountOf<KVBoss>(5), 1) << "tick " << tick;
    EXPECT_EQ(script->Grip->LiveCount, 2) << "the boss and the leftover";
    EXPECT_FALSE(leftover->Gone);
}

// The fifth stage turns to its rush only in a tick that finds the ground ended and no enemy of the
// script alive; if that falls between two mantas, the rest of them never come.
TEST_F(StageScripts, TheFifthStageRushNeedsTheGroundEndedAndNoEnemyAtOnce)
{
    auto* script = new Schedule05();
    script->Phase = 15;
    Tick();
    ASSERT_EQ(CountOf<KVManta>(5), 1);
    TicksUntil(5);
    DeleteAll<KVManta>(5);
    // The second manta is due in tick 1 + 601 = 602.
    TicksUntil(601);
    EXPECT_EQ(script->Phase, 15) << "no enemy alive, but the ground goes on";
    Tick();
    ASSERT_EQ(CountOf<KVManta>(5), 1) << "the second manta in tick 602";

    script->GroundEnded = true;
    // In tick 701 the script sees no manta alive with the ground ended, and changes phase.
    TicksUntil(700);
    EXPECT_EQ(script->Phase, 15) << "the ground has ended, but a manta is alive";
    DeleteAll<KVManta>(5);
    Tick();
    EXPECT_EQ(script->Phase, KVSchedule::BossPhaseIndex);
    // The third manta would be due in tick 1203 and the fourth in 1804.
    TicksUntil(1203 + 601);
    EXPECT_EQ(CountOf<KVManta>(5), 0) << "the third and fourth never come";
}

TEST_F(StageScripts, TheFifthStageTurnsToTheMantasPastTick5040EvenInAWave)
{
    auto* script = new Schedule05();
    TicksUntil(300);
    ASSERT_EQ(script->Phase, 1);
    // The next three ticks see frame counts 5039, 5040 and 5041.
    script->FrameCount = 5038;
    Tick();
    EXPECT_EQ(script->Phase, 1) << "5039";
    Tick();
    EXPECT_EQ(script->Phase, 1) << "5040";
    Tick();
    EXPECT_EQ(script->Phase, 15) << "5041";
    EXPECT_EQ(CountOf<KVManta>(5), 0);
    Tick();
    ASSERT_EQ(CountOf<KVManta>(5), 1);
    EXPECT_GT(ObjectsOf<KVManta>(5)[0]->Position[1], 540.0f) << "rising from below";
}

// Sixteen units, each drawing its x and then its variant, at least 242 ticks apart, each 0.5
// faster; a unit waits while five enemies of the script are alive.
TEST_F(StageScripts, TheBossRushOfTheFifthStage)
{
    auto* script = new Schedule05();
    script->GroundEnded = true;
    Tick();
    EXPECT_EQ(script->Phase, KVSchedule::BossPhaseIndex) << "ground ended and no enemy alive";
    TicksUntil(258);
    EXPECT_EQ(CountOf<KVBoss3>(5), 0);
    EXPECT_EQ(script->Count, 16);

    crt::srand(5);
    const float x = NextSpawnX(320.0f, 160.0f);
    // The variant is the second draw of each unit, after its x.
    const int variant = 64 + crt::rand() / 8192;
    crt::srand(5);
    Tick();
    ASSERT_EQ(CountOf<KVBoss3>(5), 1) << "the first unit in tick 259";
    const KVBoss3* unit = ObjectsOf<KVBoss3>(5)[0];
    EXPECT_EQ(unit->Variant, variant);
    EXPECT_EQ(unit->Speed, 1.0f);
    EXPECT_NEAR(unit->Position[0], x, 16.0f);
    EXPECT_EQ(script->RushSpeed, 1.5f);

    std::vector<HeldEnemy*> crowd;
    for (int i = 0; i < 4; ++i)
        crowd.push_back(new HeldEnemy(script->Grip));
    // One unit and four held enemies make five alive, so at tick 601 the gap of 242 has passed but
    // no unit comes.
    TicksUntil(259 + 242 + 100);
    EXPECT_EQ(CountOf<KVBoss3>(5), 1) << "five alive: the rush waits";
    crowd[0]->Gone = true;
    // In this tick the script, in layer 0, still sees five, and the released enemy then goes. The
    // next tick finds four and spawns the unit.
    Tick();
    Tick();
    EXPECT_EQ(CountOf<KVBoss3>(5), 2);
    EXPECT_EQ(ObjectsOf<KVBoss3>(5)[1]->Speed, 1.5f);
}

TEST_F(StageScripts, TheLastStageMakesTheFortressShadowAndRaisesTheRankWhenItEnds)
{
    GameState::Rank = 1.0f;
    auto* script = new Schedule06();
    EXPECT_EQ(CountOf<KVLBossShadow>(12), 1);
    delete script;
    // Each script's end adds 0.4 to the rank.
    EXPECT_EQ(GameState::Rank, 1.4f);
    for (int i = 0; i < 3; ++i)
        delete new Schedule06();
    EXPECT_EQ(GameState::Rank, 1.4f + 0.4f + 0.4f + 0.4f) << "the rise is not bounded";
}

TEST_F(StageScripts, TheGameSceneMakesTheScriptOfItsStage)
{
    struct Case {
        int stage;
        const std::type_info& script;
    };
    const Case cases[] = {
        {1, typeid(Schedule01)}, {2, typeid(Schedule02)}, {3, typeid(Schedule03)}, {4, typeid(Schedule04)},
        {5, typeid(Schedule05)}, {6, typeid(Schedule06)}, {7, typeid(Schedule01)}, {12, typeid(Schedule06)},
    };
    // The fixture's scene is removed so that the game's objects are the only ones in the layers.
    delete scene;
    scene = nullptr;
    for (const Case& c : cases) {
        GameState::NewGame(c.stage, 1.0f, false);
        EngineGame game(false);
        ASSERT_NE(TalBehave::Heads[0], nullptr);
        EXPECT_EQ(typeid(*TalBehave::Heads[0]), c.script) << "stage " << c.stage;
        EXPECT_EQ(TalBehave::Heads[0]->Next, nullptr) << "the script is the only object of layer 0";
        EXPECT_EQ(TalWave::CurrentMusicIndex, GameState::StageMusic) << "stage " << c.stage;
    }
}

// A whole first stage without input: the ship may die, the stage runs on to its boss.
TEST_F(StageScripts, AWholeFirstStageRunsToItsBoss)
{
    delete scene;
    scene = nullptr;
    GameState::NewGame(1, 1.0f, false);
    auto* game = new EngineGame(false);
    scene = game;
    auto* script = dynamic_cast<Schedule01*>(TalBehave::Heads[0]);
    ASSERT_NE(script, nullptr);
    // Draws each tick as the game would. The ground's waits sum to 5760, so the ground ends after
    // that tick.
    while (tick < 6017) {
        Tick();
        game->Draw();
        if (tick == 5760) {
            EXPECT_FALSE(script->GroundEnded);
        }
    }
    EXPECT_TRUE(script->GroundEnded);
    EXPECT_EQ(script->FrameCount, 5761);
    EXPECT_EQ(script->Phase, KVSchedule::BossPhaseIndex);
    EXPECT_EQ(CountOf<KVBoss>(5), 0);
    Tick();
    // The boss music in tick 5762 plus 256 puts the boss in tick 6018.
    EXPECT_EQ(CountOf<KVBoss>(5), 1) << "the boss 256 ticks after the boss music of tick 5762";
    const std::vector<Sound> music = sounds.Of(SoundKind::Music);
    ASSERT_GE(music.size(), 2u);
    EXPECT_EQ(music[0], (Sound{SoundKind::Music, 0, 0}));
    EXPECT_EQ(music.back(), (Sound{SoundKind::Music, 6, 5762}));
}
