/*
 * Checks whether each file named in the texture and sound tables can be read and, if any cannot,
 * prints one line on stderr. NoteUnreadable calls ReadError on each table entry and sorts the
 * failures into Unreadable groups by error number through Note. If every file of a table fails
 * with the same error, the table is filed as one phrase instead of file by file.
 * ReportMissingAssets joins each group with Listed, then adds the working folder and the program's
 * folder.
 */
#include "shell/MissingAssets.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/win32/Directory.h"
#include "platform/win32/RegularFile.h"
#include "shell/AssetTables.h"

namespace {

// What cannot be read for one reason, in the tables' order.
struct Unreadable {
    int Error;
    std::vector<std::string> Names;
};

// Adds name to the group that already holds this error, or starts a new group at the end, so each
// error number appears once and groups keep the order their first file was met.
void Note(std::vector<Unreadable>& unreadable, int error, const std::string& name)
{
    for (Unreadable& group : unreadable)
        if (group.Error == error) {
            group.Names.push_back(name);
            return;
        }
    unreadable.push_back({error, {name}});
}

// A table none of whose files can be read, all for one reason (a missing folder), is named whole.
template <typename Table>
void NoteUnreadable(std::vector<Unreadable>& unreadable, const Table& table, const std::string& whole)
{
    std::vector<int> errors;
    for (const auto& entry : table)
        errors.push_back(ReadError(entry.File));
    bool allAlike = true;
    // A zero error means the file was read, so one readable file, or two different errors, sends
    // the table down the per-file path below.
    for (const int error : errors)
        allAlike = allAlike && error != 0 && error == errors.front();
    if (allAlike) {
        Note(unreadable, errors.front(), whole);
        return;
    }
    for (std::size_t i = 0; i < errors.size(); ++i)
        if (errors[i] != 0)
            Note(unreadable, errors[i], table[i].File);
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& names)
{
    std::string text;
    // For {"a", "b", "c"}: i = 0 adds nothing before a, i = 1 adds ", " before b, and i = 2 is the
    // last, adding " and " before c.
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

}

void ReportMissingAssets()
{
    std::vector<Unreadable> unreadable;
    NoteUnreadable(unreadable, TextureSlotTable, "all five sprite sheets (pixel/)");
    NoteUnreadable(unreadable, SoundSlotTable, "all 18 sounds (snd/)");
    if (unreadable.empty())
        return;
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    std::string message = "orvik: cannot read in " + here.string() + ": ";
    for (std::size_t i = 0; i < unreadable.size(); ++i)
        message += (i == 0 ? "" : "; ") + Listed(unreadable[i].Names) + ": " + std::strerror(unreadable[i].Error);
    message += ". The game runs without them";
    if (const std::filesystem::path program = ProgramDirectory(); !program.empty()) {
        message += "; the build makes them in " + program.string() + ", beside the program";
        // The error_code overload returns false when the paths cannot be compared, so the hint to
        // start there is added then as well.
        if (!std::filesystem::equivalent(program, here, error))
            message += ": start it there";
    }
    std::fprintf(stderr, "%s.\n", message.c_str());
}
