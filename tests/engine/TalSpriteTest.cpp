/*
 * Tests the sprite batch. Construction and disposal logging is checked, along with how SetCell
 * turns pixel rectangles into UVs and how PutCell appends six vertices per quad centred on a
 * point. Quads beyond the buffer or the cell table are dropped. Render and SetRenderState are
 * checked through a device that records its calls. The vertex and primitive counts are shared
 * statics that Render leaves unchanged.
 */
#include "engine/TalSprite.h"

#include "engine/DebugLog.h"
#include "tests/engine/support/LogLines.h"
#include "tests/engine/support/RecordingDevice.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

namespace {

class Sprites : public ::testing::Test {
protected:
    // Four cells and a 24-vertex buffer, room for four quads.
    void SetUp() override { CreateSprite(4, 24, 0.0); }
    void TearDown() override { DisposeSprite(); }

    static const TalSprite::SpriteVertex& Vertex(int i) { return TalSprite::Instance->mBuffer[i]; }
};

}

TEST(TalSprite, ConstructionAndDisposalLogTheirLines)
{
    ScratchDirectory dir;
    DebugLog::Open();
    CreateSprite(200, 24576, 0.5);
    ASSERT_NE(TalSprite::Instance, nullptr);
    EXPECT_EQ(TalSprite::Instance->cellNum, 200);
    EXPECT_EQ(TalSprite::Instance->bufferSize, 24576);
    DisposeSprite();
    EXPECT_EQ(TalSprite::Instance, nullptr);
    // A second disposal with no instance adds no log line.
    DisposeSprite();
    DebugLog::Close();

    const std::vector<std::string> expected = {
        "<TalSprite::TalSprite>", " cellNum    =200",       " bufferSize =24576",  " mCellArray    =#",
        " mBuffer       =#",      " mSpriteOfs    =0.500000", "<TalSprite::~TalSprite>", "", "End of Log."};
    // The two pointer lines are masked to '#' because addresses change from run to run.
    EXPECT_EQ(Masked(LogLines(dir.Read("korvane.log")), {" mCellArray    =", " mBuffer       ="}), expected);
}

TEST_F(Sprites, SetCellAddsTheOffsetInDoubleAndStoresFloats)
{
    TalSprite& sprite = *TalSprite::Instance;
    sprite.mSpriteOfs = 0.5;
    // The sheet pointer is only stored and compared here, so any non-null address serves.
    auto* sheet = reinterpret_cast<IDirect3DTexture8*>(&sprite);
    sprite.SetCell(1, sheet, 128, 8, 0, 8, 8);
    const TalSprite::SpriteCell& cell = sprite.mCellArray[1];
    EXPECT_EQ(cell.Texture, sheet);
    // Each UV is (pixel + offset) / sheet size. Here U0 = (8 + 0.5) / 128 and U1 = (8 + 8 + 0.5) /
    // 128.
    EXPECT_EQ(cell.U0, static_cast<float>(8.5 / 128));
    EXPECT_EQ(cell.V0, static_cast<float>(0.5 / 128));
    EXPECT_EQ(cell.U1, static_cast<float>(16.5 / 128));
    EXPECT_EQ(cell.V1, static_cast<float>(8.5 / 128));
    EXPECT_EQ(cell.Width, 8.0f);
    EXPECT_EQ(cell.Height, 8.0f);

    // An offset that is not exact in float: the sum is made in double before the one rounding.
    sprite.mSpriteOfs = 0.1;
    sprite.SetCell(2, nullptr, 256, 24, 200, 24, 24);
    EXPECT_EQ(sprite.mCellArray[2].U1, static_cast<float>((48 + 0.1) / 256));
    EXPECT_EQ(sprite.mCellArray[2].V0, static_cast<float>((200 + 0.1) / 256));
}

TEST_F(Sprites, PutCellBuildsTwoTrianglesCentredOnThePoint)
{
    TalSprite& sprite = *TalSprite::Instance;
    // A 24 by 16 cell at scale 2 spans 48 by 32. Centred on (100.25, 50), its corners are at x
    // 76.25 and 124.25 and y 34 and 66.
    sprite.SetCell(3, nullptr, 256, 0, 0, 24, 16);
    sprite.PutCell(3, 100.25f, 50.0f, 0.75f, 2.0f, 0x80FF0000);
    ASSERT_EQ(TalSprite::VertexCount, 6);
    ASSERT_EQ(TalSprite::PrimitiveCount, 2);

    const TalSprite::SpriteCell& cell = sprite.mCellArray[3];
    struct Corner {
        float x, y, u, v;
    };
    const Corner corners[4] = {{76.25f, 34.0f, cell.U0, cell.V0},
                               {124.25f, 34.0f, cell.U1, cell.V0},
                               {76.25f, 66.0f, cell.U0, cell.V1},
                               {124.25f, 66.0f, cell.U1, cell.V1}};
    // The triangles are top-left, top-right, bottom-left, then top-right, bottom-right,
    // bottom-left.
    const int order[6] = {0, 1, 2, 1, 3, 2};
    for (int i = 0; i < 6; ++i) {
        const TalSprite::SpriteVertex& v = Vertex(i);
        const Corner& c = corners[order[i]];
        EXPECT_EQ(v.X, c.x) << i;
        EXPECT_EQ(v.Y, c.y) << i;
        EXPECT_EQ(v.U, c.u) << i;
        EXPECT_EQ(v.V, c.v) << i;
        EXPECT_EQ(v.Z, 1.0f);
        EXPECT_EQ(v.Rhw, 0.75f);
        EXPECT_EQ(v.Colour, 0x80FF0000u);
    }
    // Each vertex holds X, Y, Z and Rhw in its first 16 bytes, then Colour, then U and V.
    EXPECT_EQ(offsetof(TalSprite::SpriteVertex, Colour), 16u);
    EXPECT_EQ(offsetof(TalSprite::SpriteVertex, U), 20u);
}

TEST_F(Sprites, QuadsBeyondTheBufferOrTheTableAreDropped)
{
    TalSprite& sprite = *TalSprite::Instance;
    for (int i = 0; i < 4; ++i)
        sprite.SetCell(i, nullptr, 16, 0, 0, 8, 8);
    // Cell indices outside 0 to 3 are ignored without touching the counts.
    sprite.PutCell(4, 0, 0, 1, 1, 0);
    sprite.PutCell(-1, 0, 0, 1, 1, 0);
    EXPECT_EQ(TalSprite::VertexCount, 0);
    for (int i = 0; i < 5; ++i)
        sprite.PutCell(0, static_cast<float>(i), 0, 1, 1, 0);
    EXPECT_EQ(TalSprite::VertexCount, 24);
    EXPECT_EQ(TalSprite::PrimitiveCount, 8);
    // The fifth quad is dropped, so vertex 23 is the fourth quad's bottom-left corner: 3 - 8 / 2 =
    // -1.
    EXPECT_EQ(Vertex(23).X, 3.0f - 4.0f);
}

TEST_F(Sprites, RenderDrawsOnlyWhatIsPendingAndLeavesTheCounts)
{
    TalSprite& sprite = *TalSprite::Instance;
    RecordingDevice device;
    auto* sheet = reinterpret_cast<IDirect3DTexture8*>(&sprite);
    // With nothing pending, Render makes no device call at all.
    sprite.Render(&device, sheet);
    EXPECT_TRUE(device.calls.empty());

    sprite.SetCell(0, nullptr, 16, 0, 0, 8, 8);
    sprite.PutCell(0, 8, 8, 1, 2, 0xFFFFFFFF);
    sprite.PutCell(0, 24, 8, 1, 2, 0xFFFFFFFF);
    sprite.Render(&device, sheet);
    // One texture is set and one draw of 4 primitives is made. The 28-byte stride matches the
    // seven 4-byte vertex fields.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"SetTexture 0", "DrawPrimitiveUP 4 4 28"}));
    EXPECT_EQ(device.lastTexture, sheet);
    EXPECT_EQ(device.lastVertices, sprite.mBuffer);
    // Render leaves both counts as they were, so the batch stays until they are reset.
    EXPECT_EQ(TalSprite::VertexCount, 12);
    EXPECT_EQ(TalSprite::PrimitiveCount, 4);
    sprite.Render(nullptr, sheet);
}

TEST_F(Sprites, SetRenderStateSetsTheSpriteStateInOrder)
{
    RecordingDevice device;
    TalSprite::Instance->SetRenderState(&device);
    const std::vector<std::string> expected = {
        "SetVertexShader 324",       "SetRenderState 7 0",        "SetRenderState 14 0",
        "SetRenderState 137 0",      "SetRenderState 27 1",       "SetRenderState 19 5",
        "SetRenderState 20 6",       "SetTextureStageState 0 4 4", "SetTextureStageState 0 5 2",
        "SetTextureStageState 0 6 0", "SetTextureStageState 0 1 4", "SetTextureStageState 0 2 2",
        "SetTextureStageState 0 3 0"};
    EXPECT_EQ(device.calls, expected);
    // A null device is accepted.
    TalSprite::Instance->SetRenderState(nullptr);
}
