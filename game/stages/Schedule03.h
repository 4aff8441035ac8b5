#pragma once
#include "game/stages/KVSchedule.h"

// The third stage: adds the circlers; the boss of variant 66.
class Schedule03 : public KVSchedule {
public:
    Schedule03();
    void Script() override;
};
