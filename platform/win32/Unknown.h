#pragma once
// Base of every reference-counted platform object: the count starts at 1, AddRef and Release
// count honestly, and the object frees itself when Release brings the count to 0.
#include "platform/win32/WinTypes.h"

class IUnknown {
public:
    IUnknown() = default;
    IUnknown(const IUnknown&) = delete;
    IUnknown& operator=(const IUnknown&) = delete;

    virtual ULONG AddRef();
    virtual ULONG Release();

protected:
    virtual ~IUnknown() = default;

private:
    ULONG RefCount = 1;
};
