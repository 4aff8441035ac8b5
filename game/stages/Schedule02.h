#pragma once
#include "game/stages/KVSchedule.h"

// The second stage: adds the side-crossers; the boss of variant 65.
class Schedule02 : public KVSchedule {
public:
    Schedule02();
    void Script() override;
};
