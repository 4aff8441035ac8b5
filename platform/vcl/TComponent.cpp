/*
 * Owners list their components; destroying an owner deletes them newest first, and each destroyed
 * component erases itself from its owner's list.
 */
#include "platform/vcl/TComponent.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner) : owner(owner)
{
    if (owner != nullptr)
        owner->components.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner != nullptr)
        std::erase(owner->components, this);
}

void TComponent::DestroyComponents()
{
    while (!components.empty()) {
        TComponent* last = components.back();
        components.pop_back();
        // The child was already popped from the list, so its destructor must not erase itself from
        // it again.
        last->owner = nullptr;
        delete last;
    }
}
