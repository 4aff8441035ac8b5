#pragma once
// Shut-down lets go of a platform object for good: Release until no reference is left.
#include "platform/win32/Unknown.h"

inline void ReleaseAll(IUnknown* object)
{
    while (object->Release() != 0) {
    }
}
