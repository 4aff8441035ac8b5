/*
 * Drives the text printer on top of a sprite batch whose cells come from the shell's asset table,
 * then reads the emitted quads back. Glyphs inverts PutCell's vertex layout to recover each
 * character's font cell, centre, size and colour. Decoded further maps cells to characters, taking
 * FirstCell as character 32. The tests cover the defaults, placement on the cell grid, scale and
 * colour, characters with no glyph, and formatted values.
 */
#include "engine/TalAscii.h"

#include "engine/TalSprite.h"
#include "shell/AssetTables.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Glyph {
    int cell;
    float x, y, side;
    D3DCOLOR colour;
};

class Text : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every table cell is set without a texture, since the glyph lookup compares UVs only.
        // CreateAscii(120) then places the font from cell 120, as FirstCell confirms.
        CreateSprite(200, 24576, 0.0);
        for (int i = 0; i < SpriteCellCount; ++i) {
            const SpriteCell& c = SpriteCellTable[static_cast<std::size_t>(i)];
            TalSprite::Instance->SetCell(i, nullptr, c.SheetSize, c.X, c.Y, c.Side, c.Side);
        }
        CreateAscii(120);
    }
    void TearDown() override
    {
        DisposeAscii();
        DisposeSprite();
        EXPECT_EQ(TalAscii::Instance, nullptr);
    }

    // The quads put so far, each read back as its font cell, centre and size.
    static std::vector<Glyph> Glyphs()
    {
        std::vector<Glyph> glyphs;
        const TalSprite& sprite = *TalSprite::Instance;
        // PutCell writes six vertices per quad, with vertex 0 the top-left corner and vertex 4 the
        // bottom-right. Their midpoint is the centre and their X difference the side.
        for (int q = 0; q < TalSprite::VertexCount / 6; ++q) {
            const TalSprite::SpriteVertex& topLeft = sprite.mBuffer[q * 6];
            const TalSprite::SpriteVertex& bottomRight = sprite.mBuffer[q * 6 + 4];
            int cell = -1;
            // A quad's font cell is found by matching its top-left UV against cells 120 to 199. A
            // value of -1 means none matched.
            for (int i = 120; i < 200; ++i)
                if (sprite.mCellArray[i].U0 == topLeft.U && sprite.mCellArray[i].V0 == topLeft.V)
                    cell = i;
            glyphs.push_back({cell, (topLeft.X + bottomRight.X) / 2, (topLeft.Y + bottomRight.Y) / 2,
                              bottomRight.X - topLeft.X, topLeft.Colour});
        }
        return glyphs;
    }

    static std::string Decoded()
    {
        std::string text;
        for (const Glyph& g : Glyphs())
            text += static_cast<char>(g.cell - 120 + 32);
        return text;
    }
};

}

TEST_F(Text, DefaultsAreWhiteSixteenPixelCells)
{
    const TalAscii& text = *TalAscii::Instance;
    EXPECT_EQ(text.FirstCell, 120);
    EXPECT_EQ(text.Column, 0);
    EXPECT_EQ(text.Row, 0);
    EXPECT_EQ(text.CellSize, 8);
    EXPECT_EQ(text.Scale, 2);
    EXPECT_EQ(text.Colour, 0xFFFFFFFFu);
}

TEST_F(Text, PrintPutsOneCellPerCharacterAndMovesDownARow)
{
    TalAscii& text = *TalAscii::Instance;
    // At the default 8-pixel cell doubled, a centre is Column * 16 + 8. Here x is 18 * 16 + 8 =
    // 296 and y is 13 * 16 + 8 = 216, and each later letter sits 16 further right.
    text.Column = 18;
    text.Row = 13;
    text.Print("GAME");
    const std::vector<Glyph> glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 4u);
    // 'G' is character 71, and 71 - 32 = 39 cells past FirstCell.
    const int cells[] = {120 + 39, 120 + 33, 120 + 45, 120 + 37};
    const float xs[] = {296, 312, 328, 344};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(glyphs[i].cell, cells[i]);
        EXPECT_EQ(glyphs[i].x, xs[i]);
        EXPECT_EQ(glyphs[i].y, 216.0f);
        EXPECT_EQ(glyphs[i].side, 16.0f);
    }
    EXPECT_EQ(text.Column, 18);
    EXPECT_EQ(text.Row, 14);

    // An empty string adds no quad but still moves down a row, so the buffer holds only the four
    // letters: 4 * 6 = 24 vertices.
    text.Print("");
    EXPECT_EQ(text.Row, 15);
    EXPECT_EQ(TalSprite::VertexCount, 24);
}

TEST_F(Text, ScaleOneAndColourReachTheQuads)
{
    TalAscii& text = *TalAscii::Instance;
    text.Scale = 1;
    text.Colour = 0xFF00FF00;
    text.Column = 3;
    text.Row = 2;
    text.Print("0!");
    const std::vector<Glyph> glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].cell, 120 + 16);
    // At scale 1 a cell is 8 pixels, so x = 3 * 8 + 4 = 28 and y = 2 * 8 + 4 = 20.
    EXPECT_EQ(glyphs[0].x, 28.0f);
    EXPECT_EQ(glyphs[0].y, 20.0f);
    EXPECT_EQ(glyphs[0].side, 8.0f);
    EXPECT_EQ(glyphs[1].x, 36.0f);
    EXPECT_EQ(glyphs[1].colour, 0xFF00FF00u);
}

TEST_F(Text, CharactersOutsideTheFontTakeTheirColumnButDrawNothing)
{
    TalAscii::Instance->Print("A~\xE9" "B");
    const std::vector<Glyph> glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].cell, 120 + 33);
    EXPECT_EQ(glyphs[1].cell, 120 + 34);
    // The two middle characters emit no quad yet advance the column, so 'B' lands in column 3: 3 *
    // 16 + 8 = 56.
    EXPECT_EQ(glyphs[1].x, 3 * 16 + 8.0f);
}

TEST_F(Text, PrintValueFormatsIntoABoundedBuffer)
{
    TalAscii& text = *TalAscii::Instance;
    text.PrintValue(42, "%07d");
    EXPECT_EQ(Decoded(), "0000042");
    EXPECT_EQ(text.Row, 1);

    // The counts are shared statics. Zeroing them makes Glyphs read only the next call's quads.
    TalSprite::VertexCount = 0;
    TalSprite::PrimitiveCount = 0;
    text.PrintValue(7, "SCORE %040d");
    // Forty digits do not fit. The printed text stops at 31 characters: the six of the prefix and
    // 25 zeros.
    EXPECT_EQ(Decoded(), "SCORE " + std::string(25, '0'));
}
