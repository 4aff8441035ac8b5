// Paints the sprite sheets from the text art: orvik_sprites ART_DIR RUN_DIR PREVIEW_FILE
#include "tools/sprites/ArtBook.h"
#include "tools/sprites/Preview.h"
#include "tools/sprites/SheetPainter.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    // Any other argument count prints the usage and exits with status 2; failures during the run
    // exit with status 1.
    if (argc != 4) {
        std::cerr << "usage: orvik_sprites ART_DIR RUN_DIR PREVIEW_FILE\n";
        return 2;
    }
    try {
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(argv[1]))
            if (entry.path().extension() == ".txt")
                files.push_back(entry.path());
        // Directory iteration has no set order, so sorting fixes the order in which art files are
        // read, and with it the order of designs and which earlier design a duplicate error points
        // at.
        std::sort(files.begin(), files.end());

        ArtBook art;
        for (const fs::path& file : files)
            art.Read(file);
        const std::vector<Sheet> sheets = PaintSheets(art);

        const fs::path pixel = fs::path(argv[2]) / "pixel";
        fs::create_directories(pixel);
        for (const Sheet& sheet : sheets)
            sheet.Picture.WriteBmp(pixel / (sheet.Name + ".bmp"));
        fs::create_directories(fs::path(argv[3]).parent_path());
        MakePreview(sheets).WriteBmp(argv[3]);
    } catch (const std::exception& error) {
        std::cerr << "orvik_sprites: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
