/*
 * Counts references and live enemies on a stage's group handle; each enemy's hold takes one of
 * each when it is made and gives both back when it is destroyed.
 */
#include "game/stages/KVScheduleGrip.h"

KVScheduleGrip::KVScheduleGrip()
    : LiveCount(0)
{
}

void KVScheduleGrip::Take()
{
    RefCount += 1;
}

void KVScheduleGrip::Release()
{
    RefCount -= 1;
    // The reference that reaches zero deletes the handle, so the caller must not touch it
    // afterwards.
    if (RefCount == 0)
        delete this;
}

ScheduleGripHold::ScheduleGripHold(KVScheduleGrip* grip)
    : Handle(grip)
{
    Handle->Take();
    Handle->LiveCount += 1;
}

ScheduleGripHold::~ScheduleGripHold()
{
    // The count is lowered before the release, while the handle is sure to exist.
    Handle->LiveCount -= 1;
    Handle->Release();
}
