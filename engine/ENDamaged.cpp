/*
 * Each damaged object links itself at the front of its side's list when built and unlinks when
 * destroyed; side must be 0 or 1.
 */
#include "engine/ENDamaged.h"

#include "engine/FrontList.h"

ENDamaged* ENDamaged::Lists[SideCount] = {};

ENDamaged::ENDamaged(std::int32_t side)
    : Side(side)
{
    PushFront(Lists[side], *this);
}

ENDamaged::~ENDamaged()
{
    Unlink(Lists[Side], *this);
}

void ENDamaged::ClearLists()
{
    for (ENDamaged*& head : Lists)
        head = nullptr;
}

void ENDamaged::DeleteAll()
{
    for (ENDamaged*& head : Lists)
        DeleteFromFront(head);
}
