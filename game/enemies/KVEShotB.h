#pragma once
#include "game/enemies/KVEShot.h"

// An enemy bullet that alternates cells 12 and 13: gun kinds 1, 2 and 4 fire it.
class KVEShotB : public KVEShot {
public:
    KVEShotB(const float position[3], const float velocity[3]);
};
