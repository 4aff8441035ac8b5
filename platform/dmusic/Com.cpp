/*
 * A per-process count of CoInitialize calls gates CoCreateInstance, which builds a new performance
 * or loader and hands it back only through the one interface id that matches its class.
 */
#include "platform/dmusic/Com.h"

#include "platform/dmusic/DirectMusic.h"
#include "platform/dmusic/Loader.h"
#include "platform/dmusic/Performance.h"

namespace {

int InitializeCount = 0;

}

HRESULT CoInitialize(void*)
{
    // The count rises on every call, so only the first one since the count last reached zero
    // returns S_OK.
    return InitializeCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (InitializeCount > 0)
        --InitializeCount;
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (InitializeCount == 0)
        return CO_E_NOTINITIALIZED;
    if (pUnkOuter)
        return CLASS_E_NOAGGREGATION;
    // Either in-process bit is enough; a context with neither finds no class.
    if (!(dwClsContext & CLSCTX_INPROC))
        return REGDB_E_CLASSNOTREG;
    if (rclsid == CLSID_DirectMusicPerformance) {
        if (!(riid == IID_IDirectMusicPerformance8))
            return E_NOINTERFACE;
        *ppv = static_cast<IDirectMusicPerformance8*>(new Performance);
        return S_OK;
    }
    if (rclsid == CLSID_DirectMusicLoader) {
        if (!(riid == IID_IDirectMusicLoader8))
            return E_NOINTERFACE;
        *ppv = static_cast<IDirectMusicLoader8*>(new Loader);
        return S_OK;
    }
    return REGDB_E_CLASSNOTREG;
}
