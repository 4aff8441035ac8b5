#pragma once
// The engine modules the scenes and effects draw and read through, made without a device or input
// devices: the sprite batch with the game's cell table, the text printer, five empty texture slots
// and the input object. The batch keeps its vertices after a flush, so a test reads them back.
#include "engine/TalBehave.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class EngineModules {
public:
    EngineModules();
    ~EngineModules();
    EngineModules(const EngineModules&) = delete;
    EngineModules& operator=(const EngineModules&) = delete;
};

// One quad of the batch, as its centre, size, colour and top-left texture corner.
struct Quad {
    float X;
    float Y;
    float Width;
    float Height;
    std::uint32_t Colour;
    float U0;
    float V0;
};

// The quads collected since the last flush.
std::vector<Quad> BatchQuads();
// Runs a draw that ends with a flush and returns the quads of its last flush, read back from the
// batch up to the first vertex the draw did not write; right when that flush is its largest.
std::vector<Quad> QuadsOfLastFlush(const std::function<void()>& draw);
// The character of a quad cut from the font of the system sheet.
char FontCharacter(const Quad& quad);
// The characters of quads centred on one row of text, left to right, in print order.
std::string TextOnRow(const std::vector<Quad>& quads, float y);

// An object that records, when drawn, how much the batch holds and what; when updated, whether
// the input replay is on.
class BatchProbe : public TalBehave {
public:
    explicit BatchProbe(std::int32_t layer);
    bool Update() override;
    void Draw() override;

    int VerticesAtDraw = -1;
    std::vector<Quad> QuadsAtDraw;
    bool ReplayAtUpdate = false;
    int Updates = 0;
};
