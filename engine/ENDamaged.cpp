#include "engine/ENDamaged.h"

ENDamaged* ENDamaged::Lists[SideCount] = {};

ENDamaged::ENDamaged(std::int32_t side)
    : Side(side)
    , Prev(nullptr)
    , Next(Lists[side])
{
    if (Next != nullptr)
        Next->Prev = this;
    Lists[side] = this;
}

ENDamaged::~ENDamaged()
{
    if (Next != nullptr)
        Next->Prev = Prev;
    if (Prev != nullptr)
        Prev->Next = Next;
    else
        Lists[Side] = Next;
}

void ENDamaged::ClearLists()
{
    for (ENDamaged*& head : Lists)
        head = nullptr;
}

void ENDamaged::DeleteAll()
{
    for (ENDamaged*& head : Lists)
        while (head != nullptr)
            delete head;
}
