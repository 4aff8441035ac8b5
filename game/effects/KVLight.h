#pragma once
#include "game/effects/KVCellAnimation.h"

// A sparkle of the title screen, at a random place in the upper field.
class KVLight : public KVCellAnimation {
public:
    KVLight();
};
