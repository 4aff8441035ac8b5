/*
 * Builds the engine modules a test draws through and reads the sprite batch back as quads.
 * BatchQuads turns each six vertices of the batch buffer into one Quad. QuadsOfLastFlush marks the
 * buffer first, so it can count the vertices a draw wrote. FontCharacter and TextOnRow map quads
 * back to printed text.
 */
#include "tests/support/EngineModules.h"

#include "engine/TalAscii.h"
#include "engine/TalInput.h"
#include "engine/TalSprite.h"
#include "engine/TalX.h"
#include "shell/AssetTables.h"

namespace {

constexpr int BatchVertices = 24576;
// Passed to CreateAscii; FontCharacter reads this cell's position as character code 32.
constexpr int FontFirstCell = 120;

}

EngineModules::EngineModules()
{
    CreateSprite(SpriteCellCount, BatchVertices, 0.0);
    for (int i = 0; i < SpriteCellCount; ++i) {
        const SpriteCell& cell = SpriteCellTable[static_cast<std::size_t>(i)];
        TalSprite::Instance->SetCell(i, nullptr, cell.SheetSize, cell.X, cell.Y, cell.Side, cell.Side);
    }
    // The batch starts empty, so a test's first BatchQuads returns nothing.
    TalSprite::VertexCount = 0;
    TalSprite::PrimitiveCount = 0;
    CreateAscii(FontFirstCell);
    TalX::txInitializeTexture(static_cast<int>(TextureSlotTable.size()));
    TalInput::Instance = new TalInput();
}

EngineModules::~EngineModules()
{
    // Behaviour objects are deleted before the modules they use, and the modules are disposed in
    // reverse order of creation.
    TalBehave::DeleteAll();
    delete TalInput::Instance;
    TalInput::Instance = nullptr;
    TalX::txDisposeTexture();
    DisposeAscii();
    DisposeSprite();
}

std::vector<Quad> BatchQuads()
{
    std::vector<Quad> quads;
    const TalSprite::SpriteVertex* const v = TalSprite::Instance->mBuffer;
    // A trailing run of fewer than six vertices is left out.
    for (int i = 0; i + 6 <= TalSprite::VertexCount; i += 6) {
        // Corners 0 (top-left) and 3 (bottom-right) are the first and fifth vertices.
        const TalSprite::SpriteVertex& topLeft = v[i];
        const TalSprite::SpriteVertex& bottomRight = v[i + 4];
        quads.push_back({(topLeft.X + bottomRight.X) / 2.0f, (topLeft.Y + bottomRight.Y) / 2.0f,
                         bottomRight.X - topLeft.X, bottomRight.Y - topLeft.Y, topLeft.Colour, topLeft.U,
                         topLeft.V});
    }
    return quads;
}

std::vector<Quad> QuadsOfLastFlush(const std::function<void()>& draw)
{
    TalSprite::SpriteVertex* const buffer = TalSprite::Instance->mBuffer;
    const int capacity = TalSprite::Instance->bufferSize;
    // A zero Rhw marks a vertex the draw has not written.
    for (int i = 0; i < capacity; ++i) {
        buffer[i].Rhw = 0.0f;
    }
    draw();
    int vertices = 0;
    while (vertices < capacity && buffer[vertices].Rhw != 0.0f) {
        ++vertices;
    }
    const int pending = TalSprite::VertexCount;
    // BatchQuads reads up to VertexCount, so the count is set to the counted vertices and restored
    // afterwards.
    TalSprite::VertexCount = vertices;
    std::vector<Quad> quads = BatchQuads();
    TalSprite::VertexCount = pending;
    return quads;
}

char FontCharacter(const Quad& quad)
{
    const SpriteCell& space = SpriteCellTable[FontFirstCell];
    const int x = static_cast<int>(quad.U0 * static_cast<float>(space.SheetSize) + 0.5f);
    const int y = static_cast<int>(quad.V0 * static_cast<float>(space.SheetSize) + 0.5f);
    // Cells are 8 texels square, 16 to a row. A corner 16 right and 8 down from the space cell
    // gives 32 + 2 + 16 = 50.
    return static_cast<char>(32 + (x - space.X) / 8 + 16 * ((y - space.Y) / 8));
}

std::string TextOnRow(const std::vector<Quad>& quads, float y)
{
    std::string text;
    for (const Quad& quad : quads) {
        if (quad.Y == y) {
            text += FontCharacter(quad);
        }
    }
    return text;
}

BatchProbe::BatchProbe(std::int32_t layer) : TalBehave(layer)
{
}

bool BatchProbe::Update()
{
    ReplayAtUpdate = TalInput::Instance->Replay;
    Updates += 1;
    return true;
}

void BatchProbe::Draw()
{
    VerticesAtDraw = TalSprite::VertexCount;
    QuadsAtDraw = BatchQuads();
}
