#pragma once
#include "engine/TalScratch.h"

// The fortress handle: the fortress position the core publishes every tick, which every block and
// turret follows, and whether the turrets are armed. The core holds the creation reference.
class KVLBossGrip : public TalScratch {
public:
    explicit KVLBossGrip(const float position[3]);

    // RefCount + 1.
    void Take();
    // RefCount - 1; the holder that brings it to 0 deletes the handle.
    void Release();

    // The place of a part at `offset` from the fortress position.
    void Place(const float offset[3], float position[3]) const;

    float Position[3];
    bool Armed;
};

// The fortress is far larger than the screen: its parts are drawn only near it.
bool NearScreen(const float position[3]);
