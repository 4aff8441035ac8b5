/*
 * Drives `GameState::Award` through a table of cases, then checks what `NewGame` keeps and resets
 * and where `LowerRank` stops. Each case sets the globals, awards points and compares score, high
 * score, extend counter and lives.
 */
#include "game/state/GameState.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Inputs come first, then the points awarded, then the expected values.
struct AwardCase {
    const char* name;
    std::int32_t score, hiScore, counter, lives;
    bool noHiScore;
    std::int32_t points;
    std::int32_t wantScore, wantHiScore, wantCounter, wantLives;
};

}

TEST(GameStateAward, AppliesTheScoringRule)
{
    // The counter falls by the points; below 1 it gains 300000 and gives one life. Examples: 10 −
    // 10 = 0 gives a life, and 300000 − 700000 + 300000 = −100000 gives only one. Score stops at
    // 9999999.
    const AwardCase cases[] = {
        {"plain award", 0, 0, 300000, 2, false, 10, 10, 10, 299990, 2},
        {"high score stays above the score", 10, 500, 300000, 2, false, 10, 20, 500, 299990, 2},
        {"counter down to exactly 1 gives no life", 0, 0, 11, 2, false, 10, 10, 10, 1, 2},
        {"counter below 1 gives one life", 0, 0, 10, 2, false, 10, 10, 10, 300000, 3},
        {"cap at 9999999, high score follows", 9999990, 9999990, 5, 2, false, 100, 9999999, 9999999, 299905, 3},
        {"cap with the no-record flag", 9999990, 50, 1000, 2, true, 100, 9999999, 50, 900, 2},
        {"at the cap the counter keeps running", 9999999, 9999999, 300000, 0, false, 5000, 9999999, 9999999,
         295000, 0},
        {"no record, still an extra life", 100, 5000, 50, 0, true, 50, 150, 5000, 300000, 1},
        {"award beyond counter plus 300000 gives one life", 0, 0, 300000, 2, false, 700000, 700000, 700000,
         -100000, 3},
        {"after that any award gives another", 700000, 700000, -100000, 3, false, 10, 700010, 700010, 199990, 4},
    };
    for (const AwardCase& c : cases) {
        GameState::Score = c.score;
        GameState::HiScore = c.hiScore;
        GameState::ExtendCounter = c.counter;
        GameState::Lives = c.lives;
        GameState::NoHiScore = c.noHiScore;
        GameState::Award(c.points);
        EXPECT_EQ(GameState::Score, c.wantScore) << c.name;
        EXPECT_EQ(GameState::HiScore, c.wantHiScore) << c.name;
        EXPECT_EQ(GameState::ExtendCounter, c.wantCounter) << c.name;
        EXPECT_EQ(GameState::Lives, c.wantLives) << c.name;
    }
}

TEST(GameState, NewGameKeepsTheHighScoreAndDemoFlag)
{
    GameState::Reset(1234);
    GameState::Demo = true;
    // From the reset this sets the high score to 300000, which the new game must keep.
    GameState::Award(300000);
    GameState::Chain = 7;
    // The true flag is what turns on `NoHiScore`.
    GameState::NewGame(3, 1.5f, true);
    EXPECT_EQ(GameState::HiScore, 300000);
    EXPECT_TRUE(GameState::Demo);
    EXPECT_EQ(GameState::Score, 0);
    EXPECT_EQ(GameState::ExtendCounter, 300000);
    EXPECT_EQ(GameState::Lives, 2);
    EXPECT_EQ(GameState::Chain, 0);
    EXPECT_EQ(GameState::Stage, 3);
    EXPECT_EQ(GameState::Rank, 1.5f);
    EXPECT_TRUE(GameState::NoHiScore);
}

TEST(GameState, LoweringTheRankStopsAtItsFloor)
{
    GameState::NewGame(1, 1.0f, false);
    GameState::LowerRank(0.05f);
    EXPECT_EQ(GameState::Rank, 1.0f - 0.05f);
    // One hundred more steps of 0.05 would fall well below the floor.
    for (int i = 0; i < 100; ++i) {
        GameState::LowerRank(0.05f);
    }
    EXPECT_EQ(GameState::Rank, GameState::MinimumRank);
}
