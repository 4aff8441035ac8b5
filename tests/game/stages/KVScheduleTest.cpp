/*
 * Tests KVSchedule, the base of stage scripts. The ground table's rows are laid as KVGndBlock and
 * KVGndEnemy objects in layer 3, and each tick the script sees the frame count and whether the
 * ground has ended. Construction starts the stage music and creates the script's grip. The tests
 * also cover how ground objects scroll and leave, each target kind's hit points, score and guns,
 * destruction and the hit rule, the stage banner, and the boss phase through to the scene request.
 * They run in ScriptFixture, whose Tick, TicksUntil and sound log drive and observe the scene.
 * Enemies hold the script's grip through ScheduleGripHold, so its LiveCount tells the boss phase
 * when every enemy is gone.
 */
#include "game/stages/KVSchedule.h"

#include "engine/ENDamager.h"
#include "engine/TalAscii.h"
#include "engine/TalScratch.h"
#include "engine/TalSprite.h"
#include "game/effects/KVBaku.h"
#include "game/enemies/KVBGen.h"
#include "game/items/KVBonus.h"
#include "game/stages/KVGndBlock.h"
#include "game/stages/KVGndEnemy.h"
#include "game/stages/KVScheduleGrip.h"
#include "tests/game/support/ScriptScene.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace script_scene;

namespace {

// Each row has ten codes and a wait. Row 0 is empty and waits 2 ticks, row 1 waits 0, and the -1
// of row 2 ends the ground.
constexpr GroundRow MixedGround[] = {
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2},
    {{1, 5, 0, 10, 14, 15, 255, 13, 4, 9}, 0},
    {{3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -1},
};

// A single terminating row, so the ground ends on the first tick.
constexpr GroundRow EndsAtOnce[] = {
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -1},
};

// Lays a test table and records what its script sees each tick.
class GroundScript : public KVSchedule {
public:
    explicit GroundScript(const GroundRow* table)
    {
        // Cursor and table both point at the first row, so laying starts there.
        GroundCursor = table;
        GroundTable = table;
    }
    // Logs the frame count and the ground-ended flag each time the base calls Script.
    void Script() override { Seen.emplace_back(FrameCount, GroundEnded); }

    std::vector<std::pair<std::int32_t, bool>> Seen;
};

// An enemy of the script that lives until the test lets it go.
class HeldEnemy : public TalBehave {
public:
    // The hold in its field counts this enemy as live on the grip until the enemy is deleted.
    explicit HeldEnemy(KVScheduleGrip* grip)
        : TalBehave(5)
        , Grip(grip)
    {
    }
    bool Update() override { return !Gone; }
    void Draw() override {}

    ScheduleGripHold Grip;
    bool Gone = false;
};

// Set by the boss factory below so the test can reach the boss and let it go.
HeldEnemy* lastBoss = nullptr;

const StageWaveColumn NoWaves = {};

// Runs nothing but the boss phase, which the ground that ends on the first tick brings at once.
class BossOnlyScript : public KVSchedule {
public:
    BossOnlyScript()
    {
        GroundCursor = EndsAtOnce;
        GroundTable = EndsAtOnce;
    }
    void Script() override
    {
        // The factory lambda builds the boss as a HeldEnemy on the script's grip and records it in
        // lastBoss.
        static constexpr ScriptShape shape{&NoWaves, 8, [](KVScheduleGrip* grip) { lastBoss = new HeldEnemy(grip); }, 7};
        RunScript(shape);
    }
};

// A player shot standing still where the test puts it.
class StillShot : public TalBehave, public ENDamager {
public:
    // Layer 8 with a radius of 8: a shot that collides like a real one but never moves.
    StillShot(float x, float y)
        : TalBehave(8)
        , ENDamager(0)
        , At{x, y}
    {
        Radius = 8.0f;
    }
    bool Update() override { return true; }
    void Draw() override {}
    // The position is reset at the start of each collision pass, so a shot built outside a scene
    // can also be placed by calling this.
    void BeginCheck() override
    {
        X = At[0];
        Y = At[1];
        Z = 1.0f;
    }
    void EndCheck() override {}
    void OnHit() override {}

    float At[2];
};

struct Laid {
    char What;  // 'B' block, 'E' ground enemy
    std::int32_t CellOrKind;
    float X;
    float Y;
    bool operator==(const Laid&) const = default;
};

// Lists layer 3 in link order, recording each block's cell or each enemy's kind and its position.
std::vector<Laid> GroundLayer()
{
    std::vector<Laid> laid;
    for (TalBehave* p = TalBehave::Heads[3]; p != nullptr; p = p->Next) {
        if (auto* block = dynamic_cast<KVGndBlock*>(p))
            laid.push_back({'B', block->Cell, block->Position[0], block->Position[1]});
        else if (auto* enemy = dynamic_cast<KVGndEnemy*>(p))
            laid.push_back({'E', enemy->Kind, enemy->Position[0], enemy->Position[1]});
    }
    return laid;
}

class ScheduleBase : public ScriptFixture {};

}

TEST_F(ScheduleBase, RowsAreLaidAfterTheirWaitsAndTheClockStopsWithTheLastRow)
{
    auto* script = new GroundScript(MixedGround);
    // Row 0 is laid on tick 1 and row 1 two ticks later, on tick 3. Row 1's cells are 64 apart
    // from x 32, so column 4 is x 288 and its targets sit at ±16.
    Tick();
    EXPECT_TRUE(GroundLayer().empty()) << "the first row is laid on the first tick, and it is empty";
    Tick();
    EXPECT_TRUE(GroundLayer().empty());
    Tick();
    // Laid at y = -32 and already moved once in the tick that laid them; codes 0, 15 and 255 lay
    // nothing, code 14 four small targets around its cell.
    const std::vector<Laid> row1 = {
        {'B', 27, 32.0f, -31.0f},  {'E', 31, 96.0f, -31.0f},  {'B', 36, 224.0f, -31.0f},
        {'E', 40, 272.0f, -47.0f}, {'E', 40, 304.0f, -47.0f}, {'E', 40, 272.0f, -15.0f},
        {'E', 40, 304.0f, -15.0f}, {'B', 39, 480.0f, -31.0f}, {'B', 30, 544.0f, -31.0f},
        {'E', 35, 608.0f, -31.0f},
    };
    EXPECT_EQ(GroundLayer(), row1);
    Tick();
    std::vector<Laid> rows = GroundLayer();
    // A wait of 0 lays the closing row on tick 4; its code-3 block lands at column 0.
    ASSERT_EQ(rows.size(), 11u) << "a wait of 0 lays the next row on the next tick";
    EXPECT_EQ(rows.back(), (Laid{'B', 29, 32.0f, -31.0f}));
    Tick();
    Tick();
    const std::vector<std::pair<std::int32_t, bool>> seen = {
        {1, false}, {2, false}, {3, false}, {4, true}, {4, true}, {4, true}};
    EXPECT_EQ(script->Seen, seen) << "the script sees the end on the tick of the last row";
    // After the end, the wait is left at -2 and the cursor just past the terminating row.
    EXPECT_EQ(script->RowWait, -2);
    EXPECT_EQ(script->GroundCursor, MixedGround + 3);
    EXPECT_EQ(GroundLayer().size(), 11u);
}

TEST_F(ScheduleBase, TheScriptPlaysTheStageMusicAndItsGripGoesWithIt)
{
    // StageMusic 2 is played during construction, at fixture tick 0.
    GameState::StageMusic = 2;
    auto* script = new GroundScript(MixedGround);
    EXPECT_EQ(sounds.Of(SoundKind::Music), (std::vector<Sound>{{SoundKind::Music, 2, 0}}));
    EXPECT_EQ(script->Grip->RefCount, 1);
    EXPECT_EQ(script->Grip->LiveCount, 0);
    EXPECT_EQ(TalScratch::List, script->Grip);
    delete script;
    EXPECT_EQ(TalScratch::List, nullptr);
}

TEST_F(ScheduleBase, GroundObjectsScrollOnePixelATickAndLeaveQuietlyPastTheBottom)
{
    // Laid at y -32, an object reaches 512 after 544 ticks and is removed on its 545th update.
    const float at[3] = {320.0f, -32.0f, 1.0f};
    new KVGndBlock(at, 28);
    auto* target = new KVGndEnemy(at, 40);
    TicksUntil(544);
    ASSERT_EQ(GroundLayer().size(), 2u);
    EXPECT_EQ(GroundLayer()[0].Y, 512.0f);
    // Zero hit points set just before the object leaves does not count as a kill.
    target->HP = 0;
    const std::int32_t score = GameState::Score;
    Tick();
    EXPECT_TRUE(GroundLayer().empty()) << "both go on their 545th update";
    EXPECT_EQ(GameState::Score, score) << "a target scrolled off scores nothing, even out of hit points";
    EXPECT_EQ(TalBehave::Heads[6], nullptr) << "and bursts not";
    EXPECT_TRUE(sounds.Of(SoundKind::Effect).empty());
}

TEST_F(ScheduleBase, EachTargetKindHasItsPointsAndGuns)
{
    struct Gun {
        float X, Y;
        std::int32_t Kind;
        float FirstSpeed, FirstWait;
    };
    struct Case {
        std::int32_t kind, hp, score;
        float radius;
        std::vector<Gun> guns;
    };
    // Each kind's hit points, score and hit radius, plus its guns' offsets, kinds and first
    // pattern speeds and waits; no kind has more than two guns.
    const Case cases[] = {
        {31, 4, 400, 40.0f, {{0.0f, 0.0f, 0, 3.0f, 60.0f}}},
        {32, 5, 500, 40.0f, {{-8.0f, -8.0f, 0, 3.0f, 48.0f}, {8.0f, 8.0f, 1, 2.0f, 60.0f}}},
        {33, 6, 600, 40.0f, {{0.0f, 0.0f, 1, 2.0f, 8.0f}}},
        {34, 8, 1000, 40.0f, {{0.0f, 0.0f, 2, 3.0f, 32.0f}}},
        {35, 4, 500, 40.0f, {}},
        {40, 1, 100, 20.0f, {}},
        {36, 1, 0, 20.0f, {}},
    };
    const float at[3] = {100.0f, 200.0f, 1.0f};
    for (const Case& c : cases) {
        KVGndEnemy target(at, c.kind);
        EXPECT_EQ(target.HP, c.hp) << c.kind;
        EXPECT_EQ(target.Score, c.score) << c.kind;
        EXPECT_EQ(target.HitRadius, c.radius) << c.kind;
        EXPECT_FALSE(target.Hit);
        for (std::size_t i = 0; i < 2; ++i) {
            const KVBGen* gun = target.Guns[i];
            if (i >= c.guns.size()) {
                EXPECT_EQ(gun, nullptr) << c.kind << " gun " << i;
                continue;
            }
            ASSERT_NE(gun, nullptr) << c.kind << " gun " << i;
            EXPECT_EQ(gun->Offset[0], c.guns[i].X) << c.kind;
            EXPECT_EQ(gun->Offset[1], c.guns[i].Y) << c.kind;
            EXPECT_EQ(gun->Kind, c.guns[i].Kind) << c.kind;
            EXPECT_EQ(gun->Pattern->Speed, c.guns[i].FirstSpeed) << c.kind;
            EXPECT_EQ(gun->Pattern->Wait, c.guns[i].FirstWait) << c.kind;
            EXPECT_TRUE(gun->Restricted) << c.kind;
            EXPECT_TRUE(gun->Enabled) << c.kind;
        }
    }
}

// The killing hit is taken in the collision pass; the next update scores, sounds 13 then 16,
// releases the bonus item of kind 35, leaves the crater and bursts last, two draws per piece.
TEST_F(ScheduleBase, ADestroyedTargetScoresSoundsLeavesACraterAndBursts)
{
    struct Case {
        std::int32_t kind;
        std::int32_t score;
        std::int32_t crater;
        int pieces;
        int bonusItems;
    };
    // Kinds 31, 34 and 35 break into 12 pieces and leave crater 30; small kind 40 breaks into 6
    // and leaves crater 41. Only kind 35 releases a bonus item.
    const Case cases[] = {{31, 400, 30, 12, 0}, {34, 1000, 30, 12, 0}, {35, 500, 30, 12, 1}, {40, 100, 41, 6, 0}};
    for (const Case& c : cases) {
        TalBehave::DeleteAll();
        sounds.Sounds.clear();
        GameState::Score = 0;
        const float at[3] = {200.0f, 100.0f, 1.0f};
        auto* target = new KVGndEnemy(at, c.kind);
        target->HP = 1;
        new StillShot(200.0f, 101.0f);
        Tick();
        EXPECT_EQ(target->HP, 0) << c.kind;
        EXPECT_TRUE(target->Hit) << c.kind;

        // Reseeding before the scoring tick and replaying from the same seed shows the tick drew
        // exactly two numbers per piece.
        crt::srand(77);
        Tick();
        const int next = crt::rand();
        crt::srand(77);
        for (int i = 0; i < 2 * c.pieces; ++i)
            crt::rand();
        EXPECT_EQ(next, crt::rand()) << c.kind << ": two draws per piece and no others";

        EXPECT_EQ(GameState::Score, c.score) << c.kind;
        std::vector<std::int32_t> effects;
        for (const Sound& sound : sounds.Of(SoundKind::Effect))
            effects.push_back(sound.Slot);
        EXPECT_EQ(effects, (std::vector<std::int32_t>{13, 16})) << c.kind;
        const std::vector<Laid> ground = GroundLayer();
        ASSERT_EQ(ground.size(), 1u) << c.kind << ": the target is gone, its crater stays";
        // Laid at y 100, the target was at 101 when destroyed; its crater then scrolled once more,
        // to 102.
        EXPECT_EQ(ground[0], (Laid{'B', c.crater, 200.0f, 102.0f})) << c.kind << ": the crater moved once already";
        EXPECT_EQ(CountOf<KVBonus>(6), c.bonusItems) << c.kind;
        EXPECT_EQ(CountOf<KVBaku>(6), c.pieces) << c.kind;
        if (c.bonusItems == 1) {
            // The bonus item heads layer 6, ahead of the pieces.
            EXPECT_NE(dynamic_cast<KVBonus*>(TalBehave::Heads[6]), nullptr) << "the item comes before the pieces";
        }
    }
}

TEST_F(ScheduleBase, HitRule)
{
    struct Case {
        const char* name;
        std::int32_t kind;
        float targetY;
        float dx;
        bool hit;
    };
    // The shot has radius 8, so a large target (radius 40) hits below 48 and a small one (radius
    // 20) below 28. A target above y 0 is never hit.
    const Case cases[] = {
        {"above the top edge", 31, -1.0f, 0.0f, false},
        {"on the top edge", 31, 0.0f, 0.0f, true},
        {"just inside 48", 31, 100.0f, 47.99f, true},
        {"at 48", 31, 100.0f, 48.0f, false},
        {"small, just inside 28", 40, 100.0f, 27.99f, true},
        {"small, at 28", 40, 100.0f, 28.0f, false},
    };
    for (const Case& c : cases) {
        const float at[3] = {300.0f, c.targetY, 1.0f};
        KVGndEnemy target(at, c.kind);
        const std::int32_t hp = target.HP;
        StillShot shot(300.0f + c.dx, c.targetY);
        // Both must run BeginCheck first: the shot to take its position and the target to prepare
        // its state for the pass.
        shot.BeginCheck();
        target.BeginCheck();
        EXPECT_EQ(target.HitTest(shot), c.hit) << c.name;
        EXPECT_EQ(target.Hit, c.hit) << c.name;
        EXPECT_EQ(target.HP, c.hit ? hp - 1 : hp) << c.name;
    }
}

TEST_F(ScheduleBase, EveryShotThatHitsInOnePassCostsAHitPoint)
{
    const float at[3] = {300.0f, 100.0f, 1.0f};
    auto* target = new KVGndEnemy(at, 33);
    new StillShot(290.0f, 101.0f);
    new StillShot(310.0f, 101.0f);
    Tick();
    // Kind 33 starts with 6 hit points; two hits in one pass leave 4.
    EXPECT_EQ(target->HP, 4);
    EXPECT_EQ(target->Hit, true);
}

TEST_F(ScheduleBase, TheStageBannerShowsForTheFirst299TicksAndAfterTheClear)
{
    GameState::Stage = 7;
    GroundScript script(MixedGround);
    // A non-white colour is set beforehand so the white checked below proves the banner sets its
    // own colour.
    TalAscii::Instance->Colour = 0xFF00FF00;
    struct Case {
        std::int32_t frameCount;
        bool clear;
        const char* start;
        const char* clearStage;
        const char* clearText;
    };
    // The start banner shows while the frame count is below 300; during a clear, the stage line
    // and CLEAR! show as well.
    const Case cases[] = {
        {299, false, "STAGE 7", "", ""},
        {300, false, "", "", ""},
        {300, true, "", "STAGE 7", "CLEAR!"},
        {5, true, "STAGE 7", "STAGE 7", "CLEAR!"},
    };
    for (const Case& c : cases) {
        script.FrameCount = c.frameCount;
        script.StageClear = c.clear;
        // Emptying the batch makes BatchQuads hold only what this Draw adds.
        TalSprite::VertexCount = 0;
        TalSprite::PrimitiveCount = 0;
        script.Draw();
        const std::vector<Quad> quads = BatchQuads();
        EXPECT_EQ(TextOnRow(quads, 200.0f), c.start) << c.frameCount << " row 12";
        EXPECT_EQ(TextOnRow(quads, 152.0f), c.clearStage) << c.frameCount << " row 9";
        EXPECT_EQ(TextOnRow(quads, 184.0f), c.clearText) << c.frameCount << " row 11";
        for (const Quad& quad : quads)
            EXPECT_EQ(quad.Colour, 0xFFFFFFFFu);
        if (!quads.empty()) {
            EXPECT_EQ(quads[0].X, 264.0f) << "from column 16";
        }
        if (c.clear) {
            // CLEAR! has six letters from column 17 (17*16+8 = 280), so its last letter is at 360.
            EXPECT_EQ(quads.back().X, 280.0f + 5 * 16.0f) << "CLEAR! from column 17";
        }
    }
}

// The boss comes 256 ticks after the boss music; the clear tune 129 ticks after the last enemy of
// the script is seen gone, leftovers included; the scene request 769 ticks after the tune, every
// tick from then on.
TEST_F(ScheduleBase, TheBossPhaseWaitsForEveryEnemyThenClearsAndLeaves)
{
    // Runs once as a game and once as a demo; only the scene asked for at the end differs.
    for (const bool demo : {false, true}) {
        TalBehave::DeleteAll();
        sounds.Sounds.clear();
        tick = 0;
        GameState::Demo = demo;
        TalEngine::RequestedScene = GAME;
        lastBoss = nullptr;
        auto* script = new BossOnlyScript();
        // A leftover enemy holding the same grip, which keeps the stage from clearing until it is
        // gone.
        auto* leftover = new HeldEnemy(script->Grip);

        // The ground ends on tick 1, which moves the script into the boss phase.
        Tick();
        EXPECT_EQ(script->Phase, KVSchedule::BossPhaseIndex);
        TicksUntil(257);
        EXPECT_EQ(lastBoss, nullptr);
        Tick();
        ASSERT_NE(lastBoss, nullptr) << "the boss in tick 258";
        // The boss and the leftover both hold the grip.
        EXPECT_EQ(script->Grip->LiveCount, 2);

        lastBoss->Gone = true;
        TicksUntil(399);
        // The leftover goes last, so the end of the stage waits for it.
        leftover->Gone = true;
        TicksUntil(529);
        EXPECT_FALSE(script->StageClear);
        Tick();
        EXPECT_TRUE(script->StageClear);
        TicksUntil(1298);
        EXPECT_EQ(TalEngine::RequestedScene, GAME);
        Tick();
        const std::int32_t leave = demo ? TITLE : NEXT;
        EXPECT_EQ(TalEngine::RequestedScene, leave);
        // Overwrites the request to show the script writes it again on each tick.
        TalEngine::RequestedScene = GAME;
        Tick();
        EXPECT_EQ(TalEngine::RequestedScene, leave) << "written again every tick";

        const std::vector<Sound> music = {
            {SoundKind::Music, 0, 0}, {SoundKind::Music, 6, 2}, {SoundKind::Stop, 6, 401}, {SoundKind::Music, 7, 530}};
        std::vector<Sound> heard = sounds.Sounds;
        // Sound effects are dropped so that only music and stops are compared.
        std::erase_if(heard, [](const Sound& s) { return s.Kind == SoundKind::Effect; });
        EXPECT_EQ(heard, music) << (demo ? "demo" : "game");
    }
}
