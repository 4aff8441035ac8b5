/*
 * Batches screen-space textured quads into one vertex buffer and draws them with one call. SetCell
 * records a texture rectangle as UVs and a size for a cell index. PutCell appends a cell's two
 * triangles centred on a point, and Render draws everything put since the counts were last zeroed.
 * The vertex and primitive counts are statics used through the single Instance.
 */
#include "engine/TalSprite.h"

#include "engine/DebugLog.h"

TalSprite* TalSprite::Instance = nullptr;
int TalSprite::VertexCount = 0;
int TalSprite::PrimitiveCount = 0;

TalSprite::TalSprite(int cellNum, int bufferSize, double spriteOfs)
{
    DebugLog::Line("<TalSprite::TalSprite>");
    DebugLog::Dec(" cellNum    =", cellNum);
    DebugLog::Dec(" bufferSize =", bufferSize);
    this->cellNum = cellNum;
    // Cells are value-initialized, so a cell never set has no texture and zero size and is put as
    // a zero-area quad.
    mCellArray = new SpriteCell[cellNum]();
    DebugLog::Address(" mCellArray    =", mCellArray);
    this->bufferSize = bufferSize;
    mBuffer = new SpriteVertex[bufferSize];
    DebugLog::Address(" mBuffer       =", mBuffer);
    VertexCount = 0;
    PrimitiveCount = 0;
    mSpriteOfs = spriteOfs;
    DebugLog::Fixed(" mSpriteOfs    =", static_cast<float>(spriteOfs));
}

TalSprite::~TalSprite()
{
    DebugLog::Line("<TalSprite::~TalSprite>");
    delete[] mBuffer;
    delete[] mCellArray;
}

void TalSprite::SetRenderState(IDirect3DDevice8* device)
{
    if (device == nullptr)
        return;
    // Pre-transformed vertices with a colour and one texture; this format must match
    // SpriteVertex's order of x, y, z, rhw, colour, u and v.
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Source-alpha blending, with alpha and colour each texture times vertex colour, so the vertex
    // colour tints and fades each sprite.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
}

void TalSprite::SetCell(int i, IDirect3DTexture8* texture, int size, int x, int y, int w, int h)
{
    if (i < 0 || i >= cellNum)
        return;
    SpriteCell& cell = mCellArray[i];
    cell.Texture = texture;
    // The offset shifts each edge before dividing by the texture size: size 256, x 16, w 8 and
    // offset 0.5 give U0 = 16.5/256 and U1 = 24.5/256.
    cell.U0 = static_cast<float>((x + mSpriteOfs) / size);
    cell.V0 = static_cast<float>((y + mSpriteOfs) / size);
    cell.U1 = static_cast<float>(((x + w) + mSpriteOfs) / size);
    cell.V1 = static_cast<float>(((y + h) + mSpriteOfs) / size);
    cell.Width = static_cast<float>(w);
    cell.Height = static_cast<float>(h);
}

void TalSprite::PutCell(int i, float x, float y, float rhw, float scale, D3DCOLOR colour)
{
    // A cell out of range, or a quad that would overrun the buffer, is dropped; each quad takes 6
    // vertices, so bufferSize 600 holds 100 quads.
    if (i < 0 || i >= cellNum || VertexCount + 6 > bufferSize)
        return;
    const SpriteCell& cell = mCellArray[i];
    // Half extents scale with the cell: an 8 by 8 cell at scale 2 spans x - 8 to x + 8.
    const float hw = cell.Width * 0.5f * scale;
    const float hh = cell.Height * 0.5f * scale;
    const SpriteVertex corners[4] = {
        {x - hw, y - hh, 1.0f, rhw, colour, cell.U0, cell.V0},
        {x + hw, y - hh, 1.0f, rhw, colour, cell.U1, cell.V0},
        {x - hw, y + hh, 1.0f, rhw, colour, cell.U0, cell.V1},
        {x + hw, y + hh, 1.0f, rhw, colour, cell.U1, cell.V1},
    };
    // QuadCornerOrder picks, by index into the four corners above, the vertices that form the
    // quad's triangles.
    for (const int corner : QuadCornerOrder)
        mBuffer[VertexCount++] = corners[corner];
    PrimitiveCount += 2;
}

void TalSprite::Render(IDirect3DDevice8* device, IDirect3DTexture8* texture)
{
    // Nothing is drawn without a device or with an empty batch, and the counts are not reset here.
    if (PrimitiveCount <= 0 || device == nullptr)
        return;
    device->SetTexture(0, texture);
    // DrawPrimitiveUP reads the vertices straight from mBuffer, taking three per triangle for
    // PrimitiveCount triangles.
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(PrimitiveCount), mBuffer, sizeof(SpriteVertex));
}

void CreateSprite(int cellNum, int bufferSize, double spriteOfs)
{
    TalSprite::Instance = new TalSprite(cellNum, bufferSize, spriteOfs);
}

void DisposeSprite()
{
    delete TalSprite::Instance;
    TalSprite::Instance = nullptr;
}
