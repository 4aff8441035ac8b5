#pragma once
// Replacing a file whole, and reading it between replacements. The new content goes to a temporary
// file beside the file (beside the file a link names, so the link stays), which then takes the
// file's place by a rename: a reader sees the old file or the new one, never a part, and the name
// never names no file. The rules:
// 1. One at a time on a machine. Every save of the file, and every read of it between saves, holds
//    this machine's lock on it (MachineLock) from before it looks at the file to after its last step,
//    by rename or in place: the programs of one machine never meet inside a save, on any mount, with
//    locks or without. A holder is waited for while it changes the file or its temporary file; one
//    that changes neither for LongestIdleLock fails the save or read that waits, which says so.
// 2. The mount's locks order the saves of different machines. The temporary file has one name, made
//    anew by each save (O_EXCL) and locked exclusively by it; the file is locked shared while it is
//    read and replaced, exclusively while it is written in place. A lock refused because another
//    holds it is held, whatever the file system calls it (EWOULDBLOCK, EAGAIN, CIFS's EACCES), and
//    waited for as in rule 1; an interrupted call is made again; any other refusal means no locks on
//    this mount, and the save goes on without that lock. Locks follow NFS's rule: exclusive only
//    through a descriptor open for writing, shared only through one open for reading. Where they are
//    mandatory (CIFS), a locked file is read and written only through the descriptor holding its lock.
// 3. A file at the temporary name is removed only when no save can be holding it: its lock is free
//    (tested through a descriptor open for writing, or for reading where we may not write it), or its
//    lock cannot be tested and it has not changed for LongestIdleLock. What is not a regular file
//    there (a link, a pipe) is removed at once, never written through.
// 4. A save renames only its own file over the file it read: just before the rename, the temporary
//    name still names the file it wrote, and the file's name the file it read (or none). Otherwise it
//    fails and renames nothing. Where the rename still put another file in the file's place (swapped
//    in between), a whole copy of the file it read, which was there until the rename, is renamed over
//    that; where this fails too, what is there stays, unless it is a link or another file that is not
//    a regular file.
// 5. Only where the folder refuses the new file (its mode, a read-only mount: the temporary file
//    cannot be made, or what is at its name is not ours to remove, as another user's in a sticky
//    folder) or the file cannot be renamed over (a file mounted alone) is the file rewritten in place,
//    through itself, at once.
// 6. A save is done once it is on disk: the file synced and, after a rename, its folder, where the
//    file system can sync a folder.
#include <chrono>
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

// The file at the name read whole between saves (rules 1 and 2). A read that is refused (a writer's
// lock on another machine, an error of the device) is tried again while the file changes, for at
// most LongestIdleLock without a change; a file whose mode does not let us read it is not waited
// for. `why` says why a regular file at the name could not be read; it is empty when the file was
// read, or when there is no file there or none that is a regular file (the result says which).
RegularFile ReadBetweenSaves(const std::filesystem::path& name, std::string& why);

// The lock call every save makes: flock. For tests, which put another file system's rules in its place.
extern int (*SaveLockCall)(int descriptor, int operation);
// How long a holder of a lock may change nothing before the wait for it fails: 5 seconds, in which a
// save at work changes its files (one of a 50 MB file reads and edits it for about a second). For
// tests, which shorten it.
extern std::chrono::milliseconds LongestIdleLock;
