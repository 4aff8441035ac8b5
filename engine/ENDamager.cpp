#include "engine/ENDamager.h"

ENDamager* ENDamager::Lists[SideCount] = {};

ENDamager::ENDamager(std::int32_t side)
    : Side(side)
    , Prev(nullptr)
    , Next(Lists[side])
{
    if (Next != nullptr)
        Next->Prev = this;
    Lists[side] = this;
}

ENDamager::~ENDamager()
{
    if (Next != nullptr)
        Next->Prev = Prev;
    if (Prev != nullptr)
        Prev->Next = Next;
    else
        Lists[Side] = Next;
}

void ENDamager::ClearLists()
{
    for (ENDamager*& head : Lists)
        head = nullptr;
}

void ENDamager::DeleteAll()
{
    for (ENDamager*& head : Lists)
        while (head != nullptr)
            delete head;
}
