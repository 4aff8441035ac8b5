#pragma once
// The sprite batch: a table of cells cut from the sprite sheets and a vertex array collecting
// quads, drawn with one sheet per flush.
#include "platform/d3d8/D3D8.h"

#include <array>

class TalSprite {
public:
    struct SpriteCell {
        IDirect3DTexture8* Texture;
        float U0;
        float V0;
        float U1;
        float V1;
        float Width;
        float Height;
    };

    // The vertex format XYZRHW | DIFFUSE | TEX1.
    struct SpriteVertex {
        float X;
        float Y;
        float Z;
        float Rhw;
        D3DCOLOR Colour;
        float U;
        float V;
    };
    static_assert(sizeof(SpriteVertex) == 28);

    // Corners 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right as the triangles 0-1-2 and 1-3-2.
    static constexpr std::array<int, 6> QuadCornerOrder = {0, 1, 2, 1, 3, 2};

    TalSprite(int cellNum, int bufferSize, double spriteOfs);
    ~TalSprite();
    TalSprite(const TalSprite&) = delete;
    TalSprite& operator=(const TalSprite&) = delete;

    void SetRenderState(IDirect3DDevice8* device);
    void SetCell(int i, IDirect3DTexture8* texture, int size, int x, int y, int w, int h);
    // A cell outside the table, or a quad beyond the buffer's capacity, is dropped.
    void PutCell(int i, float x, float y, float rhw, float scale, D3DCOLOR colour);
    // Draws what was collected; the caller then sets VertexCount and PrimitiveCount to 0.
    void Render(IDirect3DDevice8* device, IDirect3DTexture8* texture);

    static TalSprite* Instance;
    static int VertexCount;
    static int PrimitiveCount;

    int cellNum;
    SpriteCell* mCellArray;
    int bufferSize;
    SpriteVertex* mBuffer;
    double mSpriteOfs;
};

void CreateSprite(int cellNum, int bufferSize, double spriteOfs);
void DisposeSprite();
