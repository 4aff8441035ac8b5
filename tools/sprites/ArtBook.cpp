/*
 * Reads a text file of palettes and sprite designs into an ArtBook. Read splits the file into
 * blocks at blank lines, drops '#' lines, and hands each block to ReadPalette or ReadSprite by its
 * first word. Palettes are stored by name and optional sheet, while each sprite block adds a
 * Design holding every cell's rows of picture text and the file lines those rows came from. Colour
 * later resolves a picture character through the design's palette, trying the sheet's variant
 * before the plain one, and every error is an ArtError that names the file and line.
 */
#include "tools/sprites/ArtBook.h"

#include <charconv>
#include <fstream>
#include <sstream>

ArtError::ArtError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message)
{
}

namespace {

std::vector<std::string> SplitWords(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// Splits at every single space, so two spaces in a row give an empty part and a trailing space
// gives an empty last part.
std::vector<std::string> SplitOnBlank(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t blank; (blank = text.find(' ', start)) != std::string::npos; start = blank + 1)
        parts.push_back(text.substr(start, blank - start));
    parts.push_back(text.substr(start));
    return parts;
}

// The whole text must parse. from_chars accepts a leading '-' for int but no '+' and no "0x", so
// "+5" and "0x1F" fail.
bool ParseNumber(const std::string& text, int base, int& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, base);
    return result.ec == std::errc() && result.ptr == end;
}

// Turns "0-3,7" into 0 1 2 3 7; a lone number is a range of one, and repeated cells are kept.
std::vector<int> ParseCells(const std::string& text, const std::string& file, int line)
{
    std::vector<int> cells;
    std::istringstream stream(text);
    for (std::string item; std::getline(stream, item, ',');) {
        const std::size_t dash = item.find('-');
        int first = 0;
        int last = 0;
        const bool parsed = dash == std::string::npos
            ? ParseNumber(item, 10, first) && ParseNumber(item, 10, last)
            : ParseNumber(item.substr(0, dash), 10, first) && ParseNumber(item.substr(dash + 1), 10, last);
        if (!parsed || first > last || first < 0)
            throw ArtError(file, line, "bad cell list \"" + text + "\"");
        for (int cell = first; cell <= last; ++cell)
            cells.push_back(cell);
    }
    return cells;
}

}

void ArtBook::Read(const std::filesystem::path& path)
{
    const std::string file = path.string();
    std::ifstream stream(path);
    if (!stream)
        throw ArtError(file, 0, "cannot open the file");

    std::vector<std::string> block;
    int blockLine = 0;
    int lineNumber = 0;
    // The header line is split into words and the rest of the block is the body; ReadPalette and
    // ReadSprite number body lines from blockLine + 1.
    const auto finishBlock = [&] {
        if (block.empty())
            return;
        const std::vector<std::string> words = SplitWords(block.front());
        const std::vector<std::string> body(block.begin() + 1, block.end());
        if (words.front() == "palette")
            ReadPalette(words, body, file, blockLine);
        else if (words.front() == "sprite")
            ReadSprite(words, body, file, blockLine);
        else
            throw ArtError(file, blockLine, "expected \"palette\" or \"sprite\", found \"" + words.front() + "\"");
        block.clear();
    };
    for (std::string line; std::getline(stream, line);) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only lines starting with '#' in the first column are comments, and dropping them does
        // not end a block.
        if (line.starts_with('#'))
            continue;
        // A line of only spaces, or an empty one, ends the current block.
        if (line.find_first_not_of(' ') == std::string::npos) {
            finishBlock();
            continue;
        }
        if (block.empty())
            blockLine = lineNumber;
        block.push_back(line);
    }
    // The last block may run to the end of the file without a blank line.
    finishBlock();
}

void ArtBook::ReadPalette(const std::vector<std::string>& words, const std::vector<std::string>& lines,
                          const std::string& file, int line)
{
    if (words.size() < 2 || words.size() > 3)
        throw ArtError(file, line, "expected \"palette NAME [SHEET]\"");
    // operator[] creates the palette or merges into an existing one, so blocks with the same name
    // and sheet share one map, and later letters override earlier ones; a palette without a sheet
    // is stored under "".
    ColourMap& colours = palettes[words[1]][words.size() == 3 ? words[2] : ""];
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int at = line + 1 + static_cast<int>(i);
        const std::vector<std::string> entry = SplitWords(lines[i]);
        int rgb = 0;
        // Each entry is one character and then either six hex digits or "key".
        if (entry.size() != 2 || entry[0].size() != 1)
            throw ArtError(file, at, "expected \"C RRGGBB\" or \"C key\"");
        if (entry[1] == "key")
            rgb = KeyColour;
        else if (entry[1].size() != 6 || !ParseNumber(entry[1], 16, rgb))
            throw ArtError(file, at, "bad colour \"" + entry[1] + "\"");
        else if (static_cast<std::uint32_t>(rgb) == KeyColour)
            throw ArtError(file, at, "00FF00 is the transparent key; write \"key\" or pick another green");
        colours[entry[0][0]] = static_cast<std::uint32_t>(rgb);
    }
}

void ArtBook::ReadSprite(const std::vector<std::string>& words, const std::vector<std::string>& lines,
                         const std::string& file, int line)
{
    if (words.size() < 3)
        throw ArtError(file, line, "expected \"sprite CELLS PALETTE [scale N] [sheet SHEET]\"");
    Design design;
    design.Cells = ParseCells(words[1], file, line);
    design.Palette = words[2];
    design.File = file;
    design.Line = line;
    // Options come as word and value pairs in any order; scale must be a positive integer, and a
    // repeated option overrides the earlier one.
    for (std::size_t i = 3; i < words.size(); i += 2) {
        if (i + 1 == words.size())
            throw ArtError(file, line, "\"" + words[i] + "\" needs a value");
        if (words[i] == "scale" && ParseNumber(words[i + 1], 10, design.Scale) && design.Scale > 0)
            continue;
        if (words[i] == "sheet") {
            design.Sheet = words[i + 1];
            continue;
        }
        throw ArtError(file, line, "bad option \"" + words[i] + " " + words[i + 1] + "\"");
    }

    // There is one picture per cell; row text part p becomes the next row of cell p's picture.
    design.Pictures.resize(design.Cells.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int at = line + 1 + static_cast<int>(i);
        const std::vector<std::string> parts = SplitOnBlank(lines[i]);
        if (parts.size() != design.Cells.size())
            throw ArtError(file, at, "expected " + std::to_string(design.Cells.size()) +
                                         " pictures side by side, found " + std::to_string(parts.size()));
        for (std::size_t p = 0; p < parts.size(); ++p)
            design.Pictures[p].push_back(parts[p]);
        // RowLines maps each row index to its file line, so Colour can point at the row holding an
        // unknown character.
        design.RowLines.push_back(at);
    }
    designs.push_back(std::move(design));
}

std::uint32_t ArtBook::Colour(const Design& design, int row, char pixel, const std::string& sheet) const
{
    const auto named = palettes.find(design.Palette);
    if (named == palettes.end())
        throw ArtError(design.File, design.Line, "unknown palette \"" + design.Palette + "\"");
    const auto& variants = named->second;
    // The sheet's own variant is tried first and then the plain one; when sheet is empty, the
    // plain variant is simply tried twice.
    for (const std::string& variant : {sheet, std::string()}) {
        const auto colours = variants.find(variant);
        if (colours == variants.end())
            continue;
        const auto found = colours->second.find(pixel);
        if (found != colours->second.end())
            return found->second;
    }
    throw ArtError(design.File, design.RowLines[static_cast<std::size_t>(row)],
                   std::string("character '") + pixel + "' is not in palette \"" + design.Palette + "\"");
}
