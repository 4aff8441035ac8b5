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

void Reset(std::int32_t hiScore);
void NewGame(std::int32_t stage, float rank, bool noHiScore);

}
