/*
 * Checks the Direct3D 8 and D3DX entry points that need no window. It covers vector normalising,
 * loading a texture without a device, the one accepted SDK version with its reference count, and
 * how the display mode query and device creation fail when DISPLAY is set to :9999.
 */
#include "platform/d3d8/D3DX8.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

TEST(D3DXVec3Normalize, DividesEachComponentByTheSingleLength)
{
    // Its square, about 1e-40, is below float's normal range, which tests the formula near
    // underflow.
    const D3DXVECTOR3 inputs[] = {{3.0f, 4.0f, 0.0f}, {0.0f, -2.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, {-7.3f, 0.1f, 3.3f},
                                  {1e-20f, 0.0f, 0.0f}};
    for (const D3DXVECTOR3& v : inputs) {
        // The comparisons are exact, so each component must equal itself divided by this one float
        // length, bit for bit.
        const float length = sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
        D3DXVECTOR3 out{9.0f, 9.0f, 9.0f};
        EXPECT_EQ(D3DXVec3Normalize(&out, &v), &out);
        EXPECT_EQ(out.x, v.x / length);
        EXPECT_EQ(out.y, v.y / length);
        EXPECT_EQ(out.z, v.z / length);
    }
    D3DXVECTOR3 v{3.0f, 4.0f, 0.0f};
    // Input and output may be the same vector: 3, 4, 0 has length 5 and becomes 0.6, 0.8.
    D3DXVec3Normalize(&v, &v);
    EXPECT_EQ(v.x, 0.6f);
    EXPECT_EQ(v.y, 0.8f);
}

TEST(D3DXVec3Normalize, ZeroVectorGivesZero)
{
    const D3DXVECTOR3 zero{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 out{1.0f, 2.0f, 3.0f};
    // A zero length gives zeros, not the result of 0/0, and the earlier 1, 2, 3 are overwritten.
    D3DXVec3Normalize(&out, &zero);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 0.0f);
}

TEST(D3DXCreateTextureFromFileExA, WithoutDeviceFailsAndClearsTheOutput)
{
    // The pointer starts at its own address, so the check below can see it cleared to null.
    IDirect3DTexture8* texture = reinterpret_cast<IDirect3DTexture8*>(&texture);
    EXPECT_EQ(D3DXCreateTextureFromFileExA(nullptr, "pixel/sys.bmp", 0, 0, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                           D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0xFF00FF00, nullptr, nullptr, &texture),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(texture, nullptr);
}

TEST(Direct3DCreate8, OnlyTheKnownSdkVersionAndCountsHonestly)
{
    // Only 220 is accepted here. The object starts with one reference, AddRef raises it to 2, and
    // two Releases bring it to 0.
    EXPECT_EQ(Direct3DCreate8(219), nullptr);
    IDirect3D8* d3d = Direct3DCreate8(220);
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(d3d->AddRef(), 2u);
    EXPECT_EQ(d3d->Release(), 1u);
    EXPECT_EQ(d3d->Release(), 0u);
}

TEST(Direct3DCreate8, WithoutAnXDisplayModeAndDeviceFail)
{
    const char* saved = std::getenv("DISPLAY");
    const std::string previous = saved != nullptr ? saved : "";
    // The old DISPLAY is kept and put back, or unset, at the end so later tests see the
    // environment unchanged.
    setenv("DISPLAY", ":9999", 1);
    IDirect3D8* d3d = Direct3DCreate8(220);
    D3DDISPLAYMODE mode{1, 1, 1, D3DFMT_R5G6B5};
    // A failed query fills mode with zeros and D3DFMT_UNKNOWN instead of leaving the 1, 1, 1,
    // R5G6B5 it started with.
    EXPECT_EQ(d3d->GetAdapterDisplayMode(0, &mode), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(mode.Width, 0u);
    EXPECT_EQ(mode.Format, D3DFMT_UNKNOWN);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = TRUE;
    IDirect3DDevice8* device = reinterpret_cast<IDirect3DDevice8*>(&device);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(std::uintptr_t{0x400001}),
                                D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(d3d->Release(), 0u);
    if (saved != nullptr)
        setenv("DISPLAY", previous.c_str(), 1);
    else
        unsetenv("DISPLAY");
}
