/*
 * A reference-counted fortress handle shared by the core and every part. Each part's place is the
 * handle position plus its offset. NearScreen keeps a 32-pixel margin around the screen.
 */
#include "game/bosses/KVLBossGrip.h"

KVLBossGrip::KVLBossGrip(const float position[3])
    : Position{position[0], position[1], position[2]}, Armed(true)
{
}

void KVLBossGrip::Take()
{
    RefCount += 1;
}

void KVLBossGrip::Release()
{
    RefCount -= 1;
    if (RefCount == 0) {
        // Nothing in the object may be touched after this delete.
        delete this;
    }
}

void KVLBossGrip::Place(const float offset[3], float position[3]) const
{
    for (int i = 0; i < 3; ++i) {
        position[i] = Position[i] + offset[i];
    }
}

bool NearScreen(const float position[3])
{
    return position[0] > -32.0f && position[0] < 672.0f && position[1] > -32.0f && position[1] < 512.0f;
}
