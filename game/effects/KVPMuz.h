#pragma once
#include "game/effects/KVCellAnimation.h"

// The muzzle flash of a new player shot.
class KVPMuz : public KVCellAnimation {
public:
    explicit KVPMuz(const float position[3]);
};
