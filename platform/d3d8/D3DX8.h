#pragma once
// The D3DX 8 utility functions the program calls: sprite sheets from bitmap files, and vectors.
#include "platform/d3d8/D3D8.h"

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);

struct D3DXIMAGE_INFO;
struct PALETTEENTRY;

struct D3DXVECTOR3 {
    float x;
    float y;
    float z;
};

// A managed texture of the bitmap's own size holding its pixels; every pixel of exactly the
// colour key becomes transparent black (a key of 0 keys nothing). Width and height must be 0 or
// D3DX_DEFAULT (the size comes from the file); the source information and palette must be null.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice8* device, const char* srcFile, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colourKey, D3DXIMAGE_INFO* srcInfo,
                                     PALETTEENTRY* palette, IDirect3DTexture8** texture);

// The unit vector of v's direction into out (a zero vector gives zero); returns out.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v);
