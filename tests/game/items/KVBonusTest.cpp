/*
 * Tests the bonus item, which pops up from where it is made, falls, is pulled toward the ship and
 * collected, and also tests the floating score label a collection leaves behind. The Bonus fixture
 * puts a fake performance and fake segments into TalWave's global slots, starts a one-player game,
 * makes the ship vulnerable at (320, 400) and builds a scene. TearDown undoes those globals. Items
 * are built directly and driven by calling Update; a false return means the item is finished and
 * the test deletes it. The effects of a collection are read back from GameState, the recorded
 * effects and the KVBonusPoint labels on layer 10.
 */
#include "game/items/KVBonus.h"

#include "engine/TalSprite.h"
#include "engine/TalWave.h"
#include "game/items/KVBonusPoint.h"
#include "game/state/GameState.h"
#include "tests/game/support/PlayerScene.h"
#include "tests/support/EngineModules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using player_scene::CountLayer;
using player_scene::ObjectsOf;

// Layer searched for KVBonusPoint labels; the label test checks that a new label really lands on
// it.
constexpr std::int32_t PointLayer = 10;
// Effect indices expected in performance.Effects; the extra-life test checks that ExtendSound is
// recorded ahead of CollectSound.
constexpr std::int32_t CollectSound = 17;
constexpr std::int32_t ExtendSound = 10;

class Bonus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the pointer is handed to TalWave, so each test starts with an empty
        // effect record.
        performance.Effects.clear();
        TalWave::Performance = &performance;
        // Every slot gets a fake, so any TalWave call in a test finds one; TearDown sets all of
        // them back to null.
        for (std::size_t slot = 0; slot < segments.size(); ++slot)
            TalWave::Segments[slot] = &segments[slot];
        // NewGame runs first, so the vulnerability flag and ship position set just after it
        // override whatever it leaves.
        GameState::NewGame(1, 1.0f, false);
        GameState::PlayerVulnerable = true;
        PlacePlayer(320.0f, 400.0f);
        scene = new player_scene::Scene();
    }
    void TearDown() override
    {
        delete scene;
        // Clears the globals that point into this fixture's members, so nothing reaches the fakes
        // after they are destroyed.
        TalWave::Performance = nullptr;
        TalWave::Segments.fill(nullptr);
    }

    static void PlacePlayer(float x, float y)
    {
        // The item measures its distance to the ship from these GameState values, so moving the
        // ship only needs this write.
        GameState::PlayerPos[0] = x;
        GameState::PlayerPos[1] = y;
        GameState::PlayerPos[2] = 1.0f;
    }

    // An item `distance` pixels left of the ship, still: pulled only by the ship, not by its pop.
    static KVBonus* ItemLeftOfTheShip(float distance)
    {
        const float at[3] = {GameState::PlayerPos[0] - distance, GameState::PlayerPos[1], 1.0f};
        KVBonus* item = new KVBonus(at);
        // Removes the pop's upward -2, so that in one update only the 0.03125 gravity step enters
        // the vertical velocity.
        item->Velocity[1] = 0.0f;
        return item;
    }

    EngineModules modules;
    player_scene::FakePerformance performance;
    std::array<player_scene::FakeSegment, TalWave::SlotCount> segments;
    player_scene::Scene* scene = nullptr;
};

TEST(BonusPoints, RiseWithTheChainUpTo10000)
{
    // The value is 100 per link up to chain 10, then +1000 per link from 11 (2000), capped at
    // 10000 from 19; e.g. chain 18 gives 9000.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {1, 100},   {2, 200},   {9, 900},    {10, 1000},  {11, 2000},
        {18, 9000}, {19, 10000}, {20, 10000}, {100, 10000},
    };
    for (const auto& [chain, points] : cases)
        EXPECT_EQ(BonusPoints(chain), points) << chain;
}

// Left alone it rises at 2 pixels an update, stops after 64, falls ever faster up to 2.5 pixels an
// update (144 updates in), and goes once below y 496.
TEST_F(Bonus, PopsUpThenFallsAndIsLostAtTheBottom)
{
    // With the ship invulnerable, neither pull nor collection disturbs the free flight being
    // traced.
    GameState::PlayerVulnerable = false;
    // A nonzero chain lets the end of the test show that losing the item resets it to 0.
    GameState::Chain = 5;
    const float at[3] = {100.0f, 200.0f, 1.0f};
    KVBonus* item = new KVBonus(at);
    EXPECT_EQ(item->Layer, 6);
    EXPECT_EQ(item->Velocity[1], -2.0f);
    EXPECT_EQ(item->Cell, 17);
    struct Point {
        int update;
        float y, vy;
    };
    // Gravity is added before the move: update 1 gives vy -2 + 0.03125 = -1.96875 and y 198.03125;
    // after 64 updates y is 200 - 128 + 0.03125×(64×65/2) = 137 with vy 0; by 144 vy sits at its
    // 2.5 cap.
    const Point points[] = {
        {1, 198.03125f, -1.96875f}, {64, 137.0f, 0.0f}, {144, 238.25f, 2.5f}, {247, 495.75f, 2.5f},
    };
    int update = 0;
    for (const Point& p : points) {
        while (update < p.update) {
            ASSERT_TRUE(item->Update());
            ++update;
        }
        EXPECT_EQ(item->Position[1], p.y) << "update " << p.update;
        EXPECT_EQ(item->Velocity[1], p.vy) << "update " << p.update;
        EXPECT_EQ(item->Position[0], 100.0f);
    }
    // 495.75 + 2.5 = 498.25 passes 496, so Update returns false; the chain reset and the 0.002
    // rank drop are checked after deletion.
    EXPECT_FALSE(item->Update());
    EXPECT_EQ(item->Position[1], 498.25f);
    delete item;
    EXPECT_EQ(GameState::Chain, 0);
    // Written as a float sum so the exact comparison matches float arithmetic.
    EXPECT_EQ(GameState::Rank, 1.0f + -0.0020000001f);
    EXPECT_TRUE(performance.Effects.empty());
}

TEST_F(Bonus, LossAtTheBottomKeepsTheRankAtItsFloor)
{
    // The loss would lower Rank by 0.002, but starting at MinimumRank shows it is held at that
    // floor.
    GameState::Rank = GameState::MinimumRank;
    GameState::Chain = 12;
    const float at[3] = {100.0f, 496.0f, 1.0f};
    KVBonus* item = new KVBonus(at);
    // From y 496 with vy 2, one update is enough to fall past the loss line.
    item->Velocity[1] = 2.0f;
    EXPECT_FALSE(item->Update());
    delete item;
    EXPECT_EQ(GameState::Chain, 0);
    EXPECT_EQ(GameState::Rank, GameState::MinimumRank);
}

TEST_F(Bonus, AlternatesItsTwoCellsEveryFourUpdates)
{
    GameState::PlayerVulnerable = false;
    const float at[3] = {100.0f, 200.0f, 1.0f};
    KVBonus* item = new KVBonus(at);
    std::vector<int> cells;
    for (int update = 1; update <= 12; ++update) {
        ASSERT_TRUE(item->Update());
        cells.push_back(item->Cell);
    }
    // The constructor shows cell 17; the first switch comes at update 4, then every four updates
    // (8 and 12).
    EXPECT_EQ(cells, std::vector<int>({17, 17, 17, 18, 18, 18, 18, 17, 17, 17, 17, 18}));
    delete item;
}

// Pulled strictly between 32 and 128 pixels by (1 / distance) x 32 along the way to the ship;
// collected strictly within 64, pulled or not.
TEST_F(Bonus, MagnetAndCollectionDistances)
{
    struct Case {
        float distance;
        bool collected;
        float pull;
    };
    // 128 is not strictly inside, so no pull; 127 gives 32/127; 100 gives 0.32; 64 gives 0.5 and
    // is not yet collected; 63 and below are collected, 32 and under included.
    const Case cases[] = {
        {128.0f, false, 0.0f}, {127.0f, false, (1.0f / std::sqrt(16129.0f)) * 32.0f}, {100.0f, false, 0.32f},
        {64.0f, false, 0.5f},  {63.0f, true, 0.0f},                                    {32.0f, true, 0.0f},
        {20.0f, true, 0.0f},   {0.0f, true, 0.0f},
    };
    for (const Case& c : cases) {
        KVBonus* item = ItemLeftOfTheShip(c.distance);
        // Saved before Update so the move can be checked to equal exactly the pull.
        const float x = item->Position[0];
        const bool stays = item->Update();
        EXPECT_EQ(stays, !c.collected) << c.distance;
        if (stays) {
            EXPECT_EQ(item->Velocity[0], c.pull) << c.distance;
            // Gravity still applies to a pulled item.
            EXPECT_EQ(item->Velocity[1], 0.03125f) << c.distance;
            EXPECT_EQ(item->Position[0], x + c.pull) << c.distance;
        } else {
            // Collected where it was, before any move.
            EXPECT_EQ(ObjectsOf<KVBonusPoint>(PointLayer).at(0)->Position[0], x - 24.0f) << c.distance;
        }
        delete item;
        // Removes this case's label, so .at(0) in the next case finds only the new one.
        TalBehave::DeleteAll();
    }
}

TEST_F(Bonus, PullWorksInThreeDimensions)
{
    // The offset (-60, -80) from the ship is distance 100, so the 0.32 pull splits into 0.32×0.6
    // on x and 0.32×0.8 on y.
    const float at[3] = {320.0f - 60.0f, 400.0f - 80.0f, 1.0f};
    KVBonus* item = new KVBonus(at);
    ASSERT_TRUE(item->Update());
    EXPECT_EQ(item->Velocity[0], 0.32f * 0.6f);
    // Near rather than exact, because the pop, pull and gravity terms can round differently when
    // summed.
    EXPECT_NEAR(item->Velocity[1], -2.0f + 0.32f * 0.8f + 0.03125f, 1e-6f);
    delete item;
}

TEST_F(Bonus, NeitherPulledNorCollectedWhileTheShipCannotBeHurt)
{
    GameState::PlayerVulnerable = false;
    // 20 would be collected and 100 pulled if the ship were vulnerable; here neither happens, and
    // no chain or label appears.
    for (float distance : {20.0f, 100.0f}) {
        KVBonus* item = ItemLeftOfTheShip(distance);
        EXPECT_TRUE(item->Update());
        EXPECT_EQ(item->Velocity[0], 0.0f);
        delete item;
    }
    EXPECT_EQ(GameState::Chain, 0);
    EXPECT_EQ(CountLayer(PointLayer), 0);
}

TEST_F(Bonus, CollectionLengthensTheChainScoresRaisesTheRankAndShowsThePoints)
{
    struct Case {
        std::int32_t chainBefore;
        std::int32_t points;
        const char* text;
    };
    // Points follow BonusPoints(chainBefore + 1), e.g. 17 → 18 → 9000; the text is the value
    // right-aligned in six characters.
    const Case cases[] = {
        {0, 100, "   100"}, {8, 900, "   900"}, {9, 1000, "  1000"}, {17, 9000, "  9000"}, {18, 10000, " 10000"},
    };
    for (const Case& c : cases) {
        GameState::Score = 0;
        // HiScore starts at 0, so it must follow Score up to the awarded points.
        GameState::HiScore = 0;
        GameState::Rank = 1.0f;
        GameState::Chain = c.chainBefore;
        performance.Effects.clear();
        KVBonus* item = ItemLeftOfTheShip(10.0f);
        EXPECT_FALSE(item->Update());
        delete item;
        EXPECT_EQ(GameState::Chain, c.chainBefore + 1);
        EXPECT_EQ(GameState::Score, c.points);
        EXPECT_EQ(GameState::HiScore, c.points);
        EXPECT_EQ(GameState::Rank, 1.0f + 0.0040000002f);
        EXPECT_EQ(performance.Effects, std::vector<std::int32_t>({CollectSound}));
        const std::vector<KVBonusPoint*> shown = ObjectsOf<KVBonusPoint>(PointLayer);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(std::string(shown[0]->Text.get()), c.text);
        // 320 - 10 is where the item was collected, and the label sits 24 left of that.
        EXPECT_EQ(shown[0]->Position[0], 320.0f - 10.0f - 24.0f);
        EXPECT_EQ(shown[0]->Position[1], 400.0f);
        TalBehave::DeleteAll();
    }
}

TEST_F(Bonus, AnExtraLifeSoundsBeforeTheCollection)
{
    // With ExtendCounter at 50 this collection grants a life, so Lives ends at 3.
    GameState::ExtendCounter = 50;
    KVBonus* item = ItemLeftOfTheShip(10.0f);
    EXPECT_FALSE(item->Update());
    delete item;
    EXPECT_EQ(GameState::Lives, 3);
    EXPECT_EQ(performance.Effects, std::vector<std::int32_t>({ExtendSound, CollectSound}));
}

TEST_F(Bonus, PointsDriftRightAndGoAtTheir96thUpdate)
{
    const float at[3] = {100.0f, 200.0f, 1.0f};
    KVBonusPoint* shown = new KVBonusPoint(at, 100);
    EXPECT_EQ(shown->Layer, 10);
    // The constructor places the label 24 left of the given x.
    EXPECT_EQ(shown->Position[0], 76.0f);
    float x = 76.0f;
    for (int update = 1; update < 96; ++update) {
        ASSERT_TRUE(shown->Update()) << update;
        // Accumulated one float addition per update, as an exact comparison with a per-update
        // drift of 1/6 needs.
        x += 0.16666667f;
        EXPECT_EQ(shown->Position[0], x);
    }
    EXPECT_FALSE(shown->Update());
    delete shown;
}

// Digits only, 8 pixels apart from the pen at x - 24; red for counts 0..3, yellow for 4..7, and so on.
TEST_F(Bonus, PointsDrawTheirDigitsFlashingRedAndYellow)
{
    struct Case {
        std::int32_t points;
        std::vector<float> xs;
        std::vector<int> digits;
    };
    // The six-character text starts at x - 24 = 76, with blanks skipped: "   100" puts its 1 in
    // column 3, so 76 + 3×8 = 100.
    const Case cases[] = {
        {100, {100.0f, 108.0f, 116.0f}, {1, 0, 0}},
        {10000, {84.0f, 92.0f, 100.0f, 108.0f, 116.0f}, {1, 0, 0, 0, 0}},
        {2500, {92.0f, 100.0f, 108.0f, 116.0f}, {2, 5, 0, 0}},
    };
    // Count picks the colour in blocks of four: 0–3 and 8 red, 4–7 yellow, and 95 falls in block
    // 23, so yellow.
    const std::pair<std::int32_t, std::uint32_t> colours[] = {
        {0, 0xFFFF0000}, {3, 0xFFFF0000}, {4, 0xFFFFFF00}, {7, 0xFFFFFF00}, {8, 0xFFFF0000}, {95, 0xFFFFFF00},
    };
    const float at[3] = {100.0f, 200.0f, 1.0f};
    for (const Case& c : cases) {
        KVBonusPoint* shown = new KVBonusPoint(at, c.points);
        for (const auto& [count, colour] : colours) {
            shown->Count = count;
            // Resetting the vertex count makes BatchQuads see only this Draw's quads.
            TalSprite::VertexCount = 0;
            shown->Draw();
            const std::vector<Quad> quads = BatchQuads();
            ASSERT_EQ(quads.size(), c.xs.size()) << c.points;
            for (std::size_t i = 0; i < quads.size(); ++i) {
                // Digit d must use the texture coordinates of sprite cell 110 + d.
                const TalSprite::SpriteCell& cell = TalSprite::Instance->mCellArray[110 + c.digits[i]];
                EXPECT_EQ(quads[i].X, c.xs[i]) << c.points << " #" << i;
                EXPECT_EQ(quads[i].Y, 200.0f);
                EXPECT_EQ(quads[i].U0, cell.U0) << c.points << " #" << i;
                EXPECT_EQ(quads[i].V0, cell.V0) << c.points << " #" << i;
                EXPECT_EQ(quads[i].Colour, colour) << c.points << " count " << count;
            }
        }
        delete shown;
    }
}

TEST_F(Bonus, ItemDrawsItsCell)
{
    const float at[3] = {100.0f, 200.0f, 1.0f};
    // A new item draws a single opaque white quad at its x with its starting cell 17.
    KVBonus* item = new KVBonus(at);
    TalSprite::VertexCount = 0;
    item->Draw();
    const std::vector<Quad> quads = BatchQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].X, 100.0f);
    EXPECT_EQ(quads[0].U0, TalSprite::Instance->mCellArray[17].U0);
    EXPECT_EQ(quads[0].Colour, 0xFFFFFFFFu);
    delete item;
}

}
