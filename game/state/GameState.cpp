/*
 * Defines the shared game globals and the rules that change several of them together. Reset and
 * NewGame both clear the per-life fields through ClearPlayer, and Award keeps the score, high
 * score, extend counter and lives in step.
 */
#include "game/state/GameState.h"

#include "engine/TalWave.h"

namespace GameState {

bool Demo = false;
std::int32_t Score = 0;
std::int32_t HiScore = 0;
std::int32_t ExtendCounter = 0;
bool PlayerVulnerable = false;
bool PlayerInControl = false;
std::int32_t Lives = 0;
std::int32_t Chain = 0;
std::int32_t Stage = 0;
float Rank = 0.0f;
std::int32_t StageMusic = 0;
bool NoHiScore = false;
float PlayerPos[3] = {0.0f, 0.0f, 0.0f};

namespace {

constexpr std::int32_t ExtendSound = 10;

void ClearPlayer()
{
    ExtendCounter = ExtendPoints;
    PlayerVulnerable = false;
    PlayerInControl = false;
    Chain = 0;
    StageMusic = 0;
    PlayerPos[0] = PlayerPos[1] = PlayerPos[2] = 0.0f;
}

}

void Reset(std::int32_t hiScore)
{
    Score = 0;
    HiScore = hiScore;
    ClearPlayer();
    Lives = 0;
    Stage = 0;
    Rank = 1.0f;
    NoHiScore = false;
}

void NewGame(std::int32_t stage, float rank, bool noHiScore)
{
    Score = 0;
    ClearPlayer();
    Lives = 2;
    Stage = stage;
    Rank = rank;
    NoHiScore = noHiScore;
}

void Award(std::int32_t points)
{
    Score += points;
    if (Score > ScoreLimit) {
        Score = ScoreLimit;
    }
    if (!NoHiScore && Score > HiScore) {
        HiScore = Score;
    }
    // The countdown subtracts the full points even when the score was clamped. One award grants at
    // most one life: 700000 points from a counter of 300000 leave -100000, and the next award
    // grants another.
    ExtendCounter -= points;
    if (ExtendCounter < 1) {
        ExtendCounter += ExtendPoints;
        Lives += 1;
        TalWave::PlayEffect(ExtendSound);
    }
}

void LowerRank(float amount)
{
    Rank -= amount;
    if (Rank < MinimumRank) {
        Rank = MinimumRank;
    }
}

}
