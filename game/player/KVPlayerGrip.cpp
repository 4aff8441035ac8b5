#include "game/KVPlayerGrip.h"

KVPlayerGrip::KVPlayerGrip()
    : LiveShots{0, 0}
{
}
