/*
 * Both column counts start at zero; RefCount is handled by the launcher and the shots.
 */
#include "game/player/KVPlayerGrip.h"

KVPlayerGrip::KVPlayerGrip()
    : LiveShots{0, 0}
{
}
