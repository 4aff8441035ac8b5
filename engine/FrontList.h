#pragma once
// The doubly linked lists whose members push themselves at the front when they are made and
// unlink themselves when they go: the collision roles, the handles and the saved windows.

template <class Member>
void PushFront(Member*& head, Member& member)
{
    member.Prev = nullptr;
    member.Next = head;
    if (head != nullptr)
        head->Prev = &member;
    head = &member;
}

template <class Member>
void Unlink(Member*& head, Member& member)
{
    if (member.Next != nullptr)
        member.Next->Prev = member.Prev;
    if (member.Prev != nullptr)
        member.Prev->Next = member.Next;
    else
        head = member.Next;
}

// Deletes the head until the list is empty; each member's destructor unlinks it.
template <class Member>
void DeleteFromFront(Member*& head)
{
    while (head != nullptr)
        delete head;
}
