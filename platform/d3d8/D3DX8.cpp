/*
 * Builds device textures from bitmap files and normalizes vectors. Texture creation checks its
 * arguments, decodes with LoadBmp, applies the colour key and leaves the upload to
 * GlDevice::CreateTexture.
 */
#include "platform/d3d8/D3DX8.h"

#include "platform/d3d8/BmpImage.h"
#include "platform/d3d8/GlDevice.h"

#include <cmath>

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice8* device, const char* srcFile, UINT width, UINT height,
                                     UINT, DWORD, D3DFORMAT, D3DPOOL, DWORD, DWORD, D3DCOLOR colourKey,
                                     D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* palette, IDirect3DTexture8** texture)
{
    if (texture == nullptr)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    auto* glDevice = dynamic_cast<GlDevice*>(device);
    const bool sizeFromFile = (width == 0 || width == D3DX_DEFAULT) && (height == 0 || height == D3DX_DEFAULT);
    if (glDevice == nullptr || srcFile == nullptr || !sizeFromFile || srcInfo != nullptr || palette != nullptr)
        return D3DERR_INVALIDCALL;

    BmpImage image;
    if (!LoadBmp(srcFile, image))
        return D3DXERR_INVALIDDATA;
    // Decoded pixels always carry alpha 0xFF, so only a key with that alpha can match; a key of
    // 0x00FF00FF keys nothing.
    if (colourKey != 0)
        for (DWORD& pixel : image.Pixels)
            if (pixel == colourKey)
                pixel = 0;
    return glDevice->CreateTexture(image, texture);
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    // The components are copied first, so out may be the same vector as v. For example, (3, 4, 0)
    // has length 5 and becomes (0.6, 0.8, 0).
    const float x = v->x;
    const float y = v->y;
    const float z = v->z;
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f) {
        *out = D3DXVECTOR3{0.0f, 0.0f, 0.0f};
        return out;
    }
    *out = D3DXVECTOR3{x / length, y / length, z / length};
    return out;
}
