#pragma once
#include "game/stages/KVSchedule.h"

// The last stage: its waves over the approach to the fortress, then the fortress itself. Each time
// its scene ends the game grows harder: the stages that repeat from the first run at a higher rank.
class Schedule06 : public KVSchedule {
public:
    Schedule06();
    ~Schedule06() override;
    void Script() override;
};
