#pragma once
#include "game/effects/KVCellAnimation.h"

// The spark a player shot leaves where it hit.
class KVPChak : public KVCellAnimation {
public:
    explicit KVPChak(const float position[3]);
};
