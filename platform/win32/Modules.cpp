/*
 * Serves LoadLibraryA and GetProcAddress from a fixed table of built-in modules. A module's handle
 * is the address of its table entry; module names match without regard to case, and procedure
 * names must match exactly. FreeLibrary releases nothing and reports success for any non-null
 * handle.
 */
#include "platform/win32/Modules.h"

#include "platform/d3d8/D3D8.h"
#include "platform/dinput8/DInput8.h"

#include <cstring>
#include <strings.h>

namespace {

struct Entry {
    const char* name;
    FARPROC address;
};

struct BuiltinModule {
    const char* fileName;
    Entry entries[1];
};

const BuiltinModule Builtins[] = {
    {"d3d8.dll", {{"Direct3DCreate8", reinterpret_cast<FARPROC>(&Direct3DCreate8)}}},
    {"dinput8.dll", {{"DirectInput8Create", reinterpret_cast<FARPROC>(&DirectInput8Create)}}},
};

}

HMODULE LoadLibraryA(const char* fileName)
{
    if (fileName == nullptr)
        return nullptr;
    for (const BuiltinModule& module : Builtins)
        if (strcasecmp(module.fileName, fileName) == 0)
            return reinterpret_cast<HMODULE>(const_cast<BuiltinModule*>(&module));
    return nullptr;
}

FARPROC GetProcAddress(HMODULE handle, const char* procName)
{
    if (handle == nullptr || procName == nullptr)
        return nullptr;
    for (const BuiltinModule& module : Builtins) {
        // A handle that was not taken from this table matches no entry, so it yields null.
        if (reinterpret_cast<HMODULE>(const_cast<BuiltinModule*>(&module)) != handle)
            continue;
        for (const Entry& entry : module.entries)
            if (std::strcmp(entry.name, procName) == 0)
                return entry.address;
    }
    return nullptr;
}

BOOL FreeLibrary(HMODULE handle)
{
    return handle != nullptr ? TRUE : FALSE;
}
