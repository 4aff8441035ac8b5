#pragma once
#include "game/stages/KVSchedule.h"

// The first stage: dives, spinners and weavers over the first ground; the boss of variant 64.
class Schedule01 : public KVSchedule {
public:
    Schedule01();
    void Script() override;
};
