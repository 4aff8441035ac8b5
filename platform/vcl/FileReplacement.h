#pragma once
// Replacing a file whole. The new content goes to a temporary file beside the file (beside the file
// a link names, so the link stays), which then takes the file's place: a reader sees the old file
// or the new one, never a part. The temporary file has one fixed name, locked while a save uses it,
// and each save makes it anew: whatever is found at the name (what a killed save left, a link to
// another file, another user's file) is removed by name once its lock is free, never written
// through. A save locks the file it replaces as well (shared: it only reads it), and checks that what
// the rename put in the file's place is the file it wrote: one swapped in for the temporary file is
// replaced in its turn by a whole copy of the old file, and the save fails. Saves wait for each
// other; a lock that another process keeps for seconds without writing fails the save. The locks
// only keep saves from each other: where they are mandatory, a locked file is read and written only
// through the descriptor holding its lock; where the file system grants an exclusive lock only to a
// writer, a leftover is opened for writing to lock it (never written through), or locked shared when
// it may not be; where the file system refuses locks, saves go on without them. Where the folder
// takes no new file beside the file, or the file cannot be renamed over (a file mounted alone), the
// file is rewritten in place through itself instead.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/win32/RegularFile.h"

// An edit of a file: the bytes from At up to Resume give way to Added.
struct Splice {
    std::size_t At = 0;
    std::size_t Resume = 0;
    std::string Added;
};

// The file's owner and mode are kept; a new file gets 0644 less the umask. A file that is not a
// regular file, or that its mode or the system does not let us write, is not replaced; an edit that
// changes nothing leaves the file alone. `current` is the file as last read: it is read again only
// when the file on disk has changed since, and holds the new file after a save. Returns why the file
// was not written (the system's reason, or ours where the system has none), empty when it was; a
// file not written is left as it was.
std::string ReplaceFile(const std::filesystem::path& name, RegularFile& current,
                        const std::function<Splice(std::string_view)>& edit);

// The lock call every save makes: flock. For tests, which put another file system's rules in its place.
extern int (*SaveLockCall)(int descriptor, int operation);
