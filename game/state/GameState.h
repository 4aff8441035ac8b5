#pragma once
// The state of the running game: plain globals that every game object reads and writes.
#include <cstdint>

namespace GameState {

extern bool Demo;
extern std::int32_t Score;
extern std::int32_t HiScore;
extern std::int32_t ExtendCounter;
extern bool PlayerVulnerable;
extern bool PlayerInControl;
extern std::int32_t Lives;
extern std::int32_t Chain;
extern std::int32_t Stage;
extern float Rank;
extern std::int32_t StageMusic;
extern bool NoHiScore;
extern float PlayerPos[3];

constexpr std::int32_t ScoreLimit = 9999999;
constexpr std::int32_t ExtendPoints = 300000;

// Enemy guns scale their bullet speed by the rank and count their waits down by it, so the rank
// must stay well above 0 for enemy fire to keep coming forward at a playable pace.
constexpr float MinimumRank = 0.5f;

void Reset(std::int32_t hiScore);
void NewGame(std::int32_t stage, float rank, bool noHiScore);

// The one scoring rule: every scorer awards its points through here.
void Award(std::int32_t points);

// Every loss that eases the game lowers the rank through here, never below MinimumRank.
void LowerRank(float amount);

}
