#include "engine/TalScratch.h"

TalScratch* TalScratch::List = nullptr;

TalScratch::TalScratch()
    : RefCount(1)
    , Next(List)
    , Prev(nullptr)
{
    if (Next != nullptr)
        Next->Prev = this;
    List = this;
}

TalScratch::~TalScratch()
{
    if (Next != nullptr)
        Next->Prev = Prev;
    if (Prev != nullptr)
        Prev->Next = Next;
    else
        List = Next;
}

void TalScratch::ClearList()
{
    List = nullptr;
}

void TalScratch::DeleteAll()
{
    while (List != nullptr)
        delete List;
}
