/*
 * Each handle starts with one reference and links at the front of List; DeleteAll deletes whatever
 * is still linked.
 */
#include "engine/TalScratch.h"

#include "engine/FrontList.h"

TalScratch* TalScratch::List = nullptr;

TalScratch::TalScratch()
    : RefCount(1)
{
    PushFront(List, *this);
}

TalScratch::~TalScratch()
{
    Unlink(List, *this);
}

void TalScratch::ClearList()
{
    List = nullptr;
}

void TalScratch::DeleteAll()
{
    DeleteFromFront(List);
}
