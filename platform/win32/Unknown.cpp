/*
 * Reference counting, where Release deletes the object at zero.
 */
#include "platform/win32/Unknown.h"

ULONG IUnknown::AddRef()
{
    return ++RefCount;
}

ULONG IUnknown::Release()
{
    const ULONG left = --RefCount;
    if (left == 0)
        delete this;
    return left;
}
