/*
 * Keeps each layer's objects in a doubly linked list appended at the tail, so walks run oldest
 * first. Each walk stores the successor in the shared Cursor before calling the object, and a
 * destructor moves Cursor past itself, so an object may delete itself or its successor during a
 * walk.
 */
#include "engine/TalBehave.h"

TalBehave* TalBehave::Heads[LayerCount] = {};
TalBehave* TalBehave::Tails[LayerCount] = {};
TalBehave* TalBehave::Cursor = nullptr;

TalBehave::TalBehave(std::int32_t layer)
    : Layer(layer)
    , Next(nullptr)
    , Prev(Tails[layer])
{
    if (Heads[layer] == nullptr)
        Heads[layer] = this;
    if (Tails[layer] != nullptr)
        Tails[layer]->Next = this;
    Tails[layer] = this;
}

TalBehave::~TalBehave()
{
    // The walk's next object is going away, so the walk moves on to the one after it.
    if (Cursor == this)
        Cursor = Next;
    if (Tails[Layer] == this)
        Tails[Layer] = Prev;
    if (Heads[Layer] == this)
        Heads[Layer] = Next;
    if (Next != nullptr)
        Next->Prev = Prev;
    if (Prev != nullptr)
        Prev->Next = Next;
}

void TalBehave::PostUpdate() {}

void TalBehave::Spare() {}

// Forgets every list without deleting its members.
void TalBehave::ClearLayers()
{
    for (std::int32_t layer = 0; layer < LayerCount; ++layer) {
        Heads[layer] = nullptr;
        Tails[layer] = nullptr;
    }
    Cursor = nullptr;
}

void TalBehave::DeleteAll()
{
    Cursor = nullptr;
    for (std::int32_t layer = 0; layer < LayerCount; ++layer)
        while (Heads[layer] != nullptr)
            delete Heads[layer];
}

void TalBehave::UpdateLayer(std::int32_t layer)
{
    for (TalBehave* object = Heads[layer]; object != nullptr; object = Cursor) {
        Cursor = object->Next;
        // The successor is already in Cursor, so deleting the object here does not break the walk.
        if (!object->Update())
            delete object;
    }
}

void TalBehave::PostUpdateLayer(std::int32_t layer)
{
    for (TalBehave* object = Heads[layer]; object != nullptr; object = Cursor) {
        Cursor = object->Next;
        object->PostUpdate();
    }
}

void TalBehave::DrawLayer(std::int32_t layer)
{
    for (TalBehave* object = Heads[layer]; object != nullptr; object = Cursor) {
        Cursor = object->Next;
        object->Draw();
    }
}
