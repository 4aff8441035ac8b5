#pragma once
#include "game/player/KVPlayerShooter.h"

// The power launcher: on while the ship is in control and the bonus chain is 10 or more; then it
// plays the power music and each fresh press of button 1 fires four pairs fanned out to the sides.
class KVPlayerShooterP : public KVPlayerShooter {
public:
    KVPlayerShooterP();

    bool Update() override;

    // Fan angle of the next volley, from straight up, in radians.
    float Angle;
};
