/*
 * Paints the art book's designs into one Image per texture slot. Each sheet starts as all key
 * colour, and PaintSheet picks one design per cell, with a design tied to the sheet's name winning
 * over a shared one. Cells sharing a rectangle count as one, so drawing any of them covers the
 * rest. Faults in designs throw at once, while missing cells are gathered over all sheets and
 * reported at the end.
 */
#include "tools/sprites/SheetPainter.h"

#include "shell/AssetTables.h"

#include <map>
#include <tuple>

std::string SheetName(int slot)
{
    // For "pixel/chr2.bmp" the slash is at 5 and the dot at 10, giving substr(6, 4) = "chr2"; with
    // no slash, npos + 1 wraps to 0 and the name runs from the start.
    const std::string file = TextureSlotTable[static_cast<std::size_t>(slot)].File;
    const std::size_t slash = file.rfind('/');
    return file.substr(slash + 1, file.rfind('.') - slash - 1);
}

namespace {

// The stage sheets share one layout: cells defined on the first serve all three.
constexpr int FirstStageSlot = 2;

bool CellServesSlot(int cell, int slot)
{
    const int cellSlot = SpriteCellTable[static_cast<std::size_t>(cell)].Slot;
    return cellSlot == slot || (cellSlot == FirstStageSlot && slot > FirstStageSlot);
}

void PaintPicture(const ArtBook& art, const Design& design, std::size_t index, Sheet& sheet)
{
    const int cell = design.Cells[index];
    const SpriteCell& rect = SpriteCellTable[static_cast<std::size_t>(cell)];
    const std::vector<std::string>& rows = design.Pictures[index];
    // A cell of side 32 at scale 2 takes 16 rows of 16 characters, each filling a 2-by-2 block.
    const int side = rect.Side / design.Scale;
    const std::string where = "the picture of cell " + std::to_string(cell);
    // A side that the scale does not divide is refused here, before the row count matters.
    if (rect.Side % design.Scale != 0 || static_cast<int>(rows.size()) != side)
        throw ArtError(design.File, design.Line, where + " needs " + std::to_string(rect.Side / design.Scale) +
                                                     " rows at scale " + std::to_string(design.Scale) + ", found " +
                                                     std::to_string(rows.size()));
    for (int y = 0; y < side; ++y) {
        const std::string& row = rows[static_cast<std::size_t>(y)];
        if (static_cast<int>(row.size()) != side)
            throw ArtError(design.File, design.RowLines[static_cast<std::size_t>(y)],
                           where + " needs rows of " + std::to_string(side) + " characters");
        for (int x = 0; x < side; ++x) {
            // Colour also gets the row and throws for a character that the design's palette lacks
            // on this sheet.
            const std::uint32_t rgb = art.Colour(design, y, row[static_cast<std::size_t>(x)], sheet.Name);
            sheet.Picture.Fill(rect.X + x * design.Scale, rect.Y + y * design.Scale, design.Scale, design.Scale, rgb);
        }
    }
}

// Paints one sheet and returns the cells of its slot left without a picture.
std::vector<int> PaintSheet(const ArtBook& art, int slot, Sheet& sheet)
{
    // A design for this very sheet replaces the shared one of the same cell.
    std::map<int, std::pair<const Design*, std::size_t>> chosen;
    for (const Design& design : art.Designs()) {
        for (std::size_t i = 0; i < design.Cells.size(); ++i) {
            const int cell = design.Cells[i];
            if (cell >= SpriteCellCount)
                throw ArtError(design.File, design.Line, "there is no cell " + std::to_string(cell));
            // Designs tied to another sheet are skipped; shared designs apply to every sheet their
            // cells serve.
            if (!CellServesSlot(cell, slot) || (!design.Sheet.empty() && design.Sheet != sheet.Name))
                continue;
            const auto [entry, fresh] = chosen.try_emplace(cell, &design, i);
            if (fresh)
                continue;
            // Only a sheet-specific and a shared design may meet on one cell, and the specific one
            // wins whichever came first; two of the same kind are an error.
            const bool replaces = !design.Sheet.empty() && entry->second.first->Sheet.empty();
            const bool replaced = design.Sheet.empty() && !entry->second.first->Sheet.empty();
            if (replaces)
                entry->second = {&design, i};
            else if (!replaced)
                throw ArtError(design.File, design.Line, "cell " + std::to_string(cell) + " is drawn twice on " +
                                                             sheet.Name + " (also at " + entry->second.first->File +
                                                             ":" + std::to_string(entry->second.first->Line) + ")");
        }
    }

    // Maps each rectangle (x, y, side) to one cell: the first cell seen there, or the drawn cell
    // once one is painted.
    std::map<std::tuple<int, int, int>, int> owners;
    for (int cell = 0; cell < SpriteCellCount; ++cell) {
        if (!CellServesSlot(cell, slot))
            continue;
        const SpriteCell& rect = SpriteCellTable[static_cast<std::size_t>(cell)];
        const auto found = chosen.find(cell);
        const auto [owner, fresh] = owners.try_emplace({rect.X, rect.Y, rect.Side}, cell);
        if (found != chosen.end()) {
            // Cells are visited in ascending order, so a second drawn cell on a rectangle finds
            // the first drawn one as owner and stops here.
            if (!fresh && chosen.contains(owner->second))
                throw ArtError(found->second.first->File, found->second.first->Line,
                               "cell " + std::to_string(cell) + " shares its rectangle with cell " +
                                   std::to_string(owner->second) + ", which is drawn already");
            owner->second = cell;
            PaintPicture(art, *found->second.first, found->second.second, sheet);
        }
    }
    std::vector<int> missing;
    for (int cell = 0; cell < SpriteCellCount; ++cell) {
        if (!CellServesSlot(cell, slot))
            continue;
        const SpriteCell& rect = SpriteCellTable[static_cast<std::size_t>(cell)];
        // A cell is missing only if its rectangle's owner was not drawn; at cannot fail, since the
        // loop above entered every serving cell's rectangle.
        if (!chosen.contains(owners.at({rect.X, rect.Y, rect.Side})))
            missing.push_back(cell);
    }
    return missing;
}

}

std::vector<Sheet> PaintSheets(const ArtBook& art)
{
    // Every design is painted before a missing cell is reported, so that a fault in a design is
    // named first.
    std::vector<Sheet> sheets;
    std::string firstMissing;
    int missing = 0;
    for (int slot = 0; slot < static_cast<int>(TextureSlotTable.size()); ++slot) {
        const int size = TextureSlotTable[static_cast<std::size_t>(slot)].SheetSize;
        // Sheets are pushed in slot order, so an index into the result equals the slot; unpainted
        // areas stay key colour.
        Sheet& sheet = sheets.emplace_back(Sheet{SheetName(slot), slot, Image(size, size, KeyColour)});
        for (const int cell : PaintSheet(art, slot, sheet))
            if (missing++ == 0)
                firstMissing = std::to_string(cell) + " on " + sheet.Name;
    }
    if (missing > 0)
        throw std::runtime_error("no picture for cell " + firstMissing + " (" + std::to_string(missing) +
                                 " cells in all)");
    return sheets;
}
