#pragma once
#include "game/stages/KVSchedule.h"

// The fourth stage: adds the rammers; the second boss.
class Schedule04 : public KVSchedule {
public:
    Schedule04();
    void Script() override;
};
