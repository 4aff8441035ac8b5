#pragma once
#include "game/effects/KVCellAnimation.h"

// The muzzle flash of an enemy gun's volley.
class KVEMuz : public KVCellAnimation {
public:
    explicit KVEMuz(const float position[3]);
};
