#pragma once
// The sprite designs as written in the art files.
//
// An art file holds blocks separated by blank lines; lines starting with '#' are comments.
//
//   palette NAME [SHEET]      one "C RRGGBB" line per character, or "C key" for transparent.
//                             With SHEET the lines replace colours of NAME on that sheet only.
//
//   sprite CELLS PALETTE [scale N] [sheet SHEET]
//                             CELLS is a list such as 42,43 or 44-49. Then one line per row of
//                             pixels, the pictures of the cells side by side, one blank apart.
//                             A picture of side S / N is drawn N times enlarged into a cell of
//                             side S. Without SHEET the design serves every sheet of its cells'
//                             slot; with SHEET it replaces that design on that sheet.
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

constexpr std::uint32_t KeyColour = 0x00FF00;

class ArtError : public std::runtime_error {
public:
    ArtError(const std::string& file, int line, const std::string& message);
};

struct Design {
    std::vector<int> Cells;
    std::string Palette;
    std::string Sheet;
    int Scale = 1;
    std::vector<std::vector<std::string>> Pictures;
    std::vector<int> RowLines;
    std::string File;
    int Line = 0;
};

class ArtBook {
public:
    void Read(const std::filesystem::path& file);

    const std::vector<Design>& Designs() const { return designs; }

    // The colour of a design's pixel character on a sheet; throws ArtError for an unknown one.
    std::uint32_t Colour(const Design& design, int row, char pixel, const std::string& sheet) const;

private:
    using ColourMap = std::map<char, std::uint32_t>;

    void ReadPalette(const std::vector<std::string>& words, const std::vector<std::string>& lines,
                     const std::string& file, int line);
    void ReadSprite(const std::vector<std::string>& words, const std::vector<std::string>& lines,
                    const std::string& file, int line);

    std::map<std::string, std::map<std::string, ColourMap>> palettes;
    std::vector<Design> designs;
};
