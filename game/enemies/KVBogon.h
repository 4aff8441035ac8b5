#pragma once
#include "game/enemies/KVAirEnemy.h"
#include "game/enemies/KVBGen.h"

#include <memory>

// Weaves down the screen on a sine about the centre line, firing from the start; it swings first
// away from the half the player was in when it was made.
class KVBogon : public KVAirEnemy {
public:
    KVBogon(KVScheduleGrip* grip, const float position[3]);

    float Phase;
    float PhaseStep;
    std::unique_ptr<KVBGen> Gun;

protected:
    bool Move() override;
    void StepGuns() override;
};
