/*
 * Creates the Direct3D 8 device and holds the texture slots for the sprite sheets. d3d8.dll is
 * loaded and Direct3DCreate8 looked up at run time, so on a machine without them txmI8 and txmDev8
 * stay null instead of the program failing to start. txInitializeX builds the device on the given
 * window, full screen at 640x480 and 60 Hz or windowed at the desktop's format; txDisposeX
 * releases the device before the interface that made it. txInitializeTexture allocates the slot
 * array, txLoadTexture fills one slot from a file, and txDisposeTexture releases every filled slot
 * and frees the array.
 */
#include "engine/TalX.h"

#include "engine/DebugLog.h"
#include "engine/ReleaseAll.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/win32/Modules.h"

#include <string>

namespace TalX {

IDirect3D8* txmI8 = nullptr;
IDirect3DDevice8* txmDev8 = nullptr;
IDirect3DTexture8** TexArray = nullptr;
int TexCount = 0;

namespace {

using Direct3DCreate8Entry = IDirect3D8* (*)(UINT);

}

void txInitializeX(HWND window, bool windowMode, bool noVSync)
{
    DebugLog::Line("<TalX::txInitializeX>");
    txmI8 = nullptr;
    txmDev8 = nullptr;

    DebugLog::Line(" <Load d3d8.dll>");
    const HMODULE module = LoadLibraryA("d3d8.dll");
    DebugLog::Address("  hInstD3D8 =", module);

    DebugLog::Line(" <GetProcAddress>");
    const auto create = reinterpret_cast<Direct3DCreate8Entry>(GetProcAddress(module, "Direct3DCreate8"));
    DebugLog::Address("  Direct3DCreate8 =", reinterpret_cast<const void*>(create));

    DebugLog::Line(" <Direct3DCreate8>");
    // Skipped when the DLL or its entry point was not found, leaving txmI8 null.
    if (create != nullptr)
        txmI8 = create(D3D_SDK_VERSION);
    DebugLog::Address("  txmI8 =", txmI8);

    // Zeroed so the logging below and the back-buffer format read zeros when there is no
    // interface.
    D3DDISPLAYMODE mode{};
    if (txmI8 != nullptr)
        txmI8->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    DebugLog::Line(" <GetAdapterDisplayMode>");
    DebugLog::Dec("  width        =", static_cast<std::int32_t>(mode.Width));
    DebugLog::Dec("  height       =", static_cast<std::int32_t>(mode.Height));
    DebugLog::Dec("  refrash rate =", static_cast<std::int32_t>(mode.RefreshRate));
    DebugLog::Dec("  format       =", static_cast<std::int32_t>(mode.Format));

    D3DPRESENT_PARAMETERS parameters{};
    // In windowed mode a size of 0 makes Direct3D take the size of the window's client area.
    parameters.BackBufferWidth = windowMode ? 0 : 640;
    parameters.BackBufferHeight = windowMode ? 0 : 480;
    // The back buffer uses the desktop's current display format.
    parameters.BackBufferFormat = mode.Format;
    parameters.BackBufferCount = 1;
    parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = nullptr;
    parameters.Windowed = windowMode ? TRUE : FALSE;
    parameters.EnableAutoDepthStencil = FALSE;
    parameters.AutoDepthStencilFormat = D3DFMT_D16;
    parameters.Flags = 0;
    parameters.FullScreen_RefreshRateInHz = windowMode ? 0 : 60;
    // Windowed mode takes the default interval; full screen waits one vertical retrace per present
    // unless noVSync asks to present immediately.
    parameters.FullScreen_PresentationInterval = windowMode ? D3DPRESENT_INTERVAL_DEFAULT
                                                 : noVSync  ? D3DPRESENT_INTERVAL_IMMEDIATE
                                                            : D3DPRESENT_INTERVAL_ONE;

    DebugLog::Line(" <CreateDevice>");
    // Vertex processing is done in software; on failure txmDev8 stays null.
    if (txmI8 != nullptr &&
        txmI8->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                            &parameters, &txmDev8) == D3D_OK)
        DebugLog::Line("  [OK]");
    DebugLog::Address("  txmDev8 =", txmDev8);
}

void txDisposeX()
{
    DebugLog::Line("<TalX::txDisposeX>");
    if (txmDev8 != nullptr)
        ReleaseAll(txmDev8);
    txmDev8 = nullptr;
    if (txmI8 != nullptr)
        ReleaseAll(txmI8);
    txmI8 = nullptr;
}

bool txInitializeTexture(int count)
{
    DebugLog::Line("<TalX::txInitializeTexture>");
    // A count of 0 or less leaves the array and TexCount unchanged.
    if (count <= 0)
        return false;
    TexCount = count;
    TexArray = new IDirect3DTexture8*[count];
    for (int i = 0; i < count; ++i)
        TexArray[i] = nullptr;
    DebugLog::Line(" [OK]");
    return true;
}

void txDisposeTexture()
{
    DebugLog::Line("<TalX::txDisposeTexture>");
    for (int i = 0; i < TexCount; ++i)
        if (TexArray[i] != nullptr)
            ReleaseAll(TexArray[i]);
    delete[] TexArray;
    TexArray = nullptr;
    TexCount = 0;
}

IDirect3DTexture8* txLoadTexture(const char* file, D3DCOLOR key, int slot)
{
    DebugLog::Line("<TalX::txLoadTexture>");
    // An occupied slot is refused, so a loaded texture is never overwritten.
    if (TexArray[slot] != nullptr) {
        DebugLog::Dec(" [ERR] TexArray used =", slot);
        return nullptr;
    }
    // Width and height of 0 take the file's own size, with one mip level in the managed pool and
    // no filtering; texels matching the key colour become transparent black.
    if (D3DXCreateTextureFromFileExA(txmDev8, file, 0, 0, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                     D3DX_FILTER_NONE, key, nullptr, nullptr, &TexArray[slot]) == D3D_OK) {
        DebugLog::Dec(" [OK] TexArray =", slot);
        return TexArray[slot];
    }
    DebugLog::Line(std::string(" [ERR] ") + file);
    return nullptr;
}

}
