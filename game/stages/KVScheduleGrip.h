#pragma once
#include "engine/TalScratch.h"

#include <cstdint>

// A stage script's group handle: every enemy the script creates holds a reference on it and counts
// itself in LiveCount from its constructor to its destructor, so the script can wait for a wave to be
// gone however it went. The script's own reference is the creation one (RefCount 1).
class KVScheduleGrip : public TalScratch {
public:
    KVScheduleGrip();

    // RefCount + 1.
    void Take();
    // RefCount - 1; the holder that brings it to 0 deletes the handle. Nothing of it may be used after.
    void Release();

    // Live enemies created with this handle.
    std::int32_t LiveCount;
};

// What every enemy created with a script's handle embeds as its first field, named Grip: it takes a
// reference and counts the enemy in when the enemy is constructed, and counts it out and releases
// the reference when the enemy is destroyed. Members are destroyed after the enemy's destructor body
// (which deletes its guns) and before its bases unlink it, which is the order the handle asks for;
// members declared after the hold (owned guns, for example) are destroyed before it.
class ScheduleGripHold {
public:
    explicit ScheduleGripHold(KVScheduleGrip* grip);
    ~ScheduleGripHold();

    ScheduleGripHold(const ScheduleGripHold&) = delete;
    ScheduleGripHold& operator=(const ScheduleGripHold&) = delete;

    KVScheduleGrip* operator->() const { return Handle; }

    KVScheduleGrip* const Handle;
};
