#pragma once
#include "game/enemies/KVEShot.h"

// An enemy bullet that cycles through cells 8 to 11: gun kinds 0 and 3 fire it.
class KVEShotA : public KVEShot {
public:
    KVEShotA(const float position[3], const float velocity[3]);
};
