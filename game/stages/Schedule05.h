#pragma once
#include "game/stages/KVSchedule.h"

// The fifth stage: late in the stage the great rising craft come from below, and instead of one
// boss a rush of sixteen, each faster than the one before.
class Schedule05 : public KVSchedule {
public:
    Schedule05();
    void Script() override;

    float RushSpeed;

private:
    void BossRush();
};
