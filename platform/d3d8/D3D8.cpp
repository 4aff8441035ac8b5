/*
 * Supplies the Direct3D 8 entry object. It answers display-mode queries from the X display and
 * hands a checked device request to GlDevice::Create.
 */
#include "platform/d3d8/D3D8.h"

#include "platform/d3d8/GlDevice.h"
#include "platform/d3d8/DisplayMode.h"

namespace {

class Direct3D8 final : public IDirect3D8 {
public:
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        if (mode == nullptr || adapter != D3DADAPTER_DEFAULT)
            return D3DERR_INVALIDCALL;
        return CurrentDisplayMode(*mode) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) override
    {
        // The out pointer is nulled before the other checks, so any later failure leaves the
        // caller holding null.
        if (device == nullptr)
            return D3DERR_INVALIDCALL;
        *device = nullptr;
        if (adapter != D3DADAPTER_DEFAULT || parameters == nullptr)
            return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;
        return GlDevice::Create(focusWindow, *parameters, device);
    }
};

}

IDirect3D8* Direct3DCreate8(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    return new Direct3D8;
}
