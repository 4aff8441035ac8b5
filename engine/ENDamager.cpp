/*
 * Each damager links itself at the front of its side's list when built and unlinks when destroyed;
 * side must be 0 or 1.
 */
#include "engine/ENDamager.h"

#include "engine/FrontList.h"

ENDamager* ENDamager::Lists[SideCount] = {};

ENDamager::ENDamager(std::int32_t side)
    : Side(side)
{
    PushFront(Lists[side], *this);
}

ENDamager::~ENDamager()
{
    Unlink(Lists[Side], *this);
}

void ENDamager::ClearLists()
{
    for (ENDamager*& head : Lists)
        head = nullptr;
}

void ENDamager::DeleteAll()
{
    for (ENDamager*& head : Lists)
        DeleteFromFront(head);
}
