#pragma once
// Replacing a file whole. The new content goes to a temporary file beside the file (beside the file
// a link names, so the link stays), which then takes the file's place by a rename: a reader sees the
// old file or the new one, never a part, and the name never names no file.
//
// The temporary file has one fixed name, made anew by each save (O_EXCL): whoever made it owns it,
// so saves go one after the other on every file system, with locks or without. The rules:
// 1. A lock refused because another holds it is held, whatever the file system calls it
//    (EWOULDBLOCK, EAGAIN, CIFS's EACCES); an interrupted lock call is made again; any other refusal
//    means no locks on this mount, and the save goes on without that lock.
// 2. A file at the temporary name is removed only when no save can be holding it: its lock is free,
//    or its lock cannot be tested (no locks on this mount, or we may not open it) and it has not
//    changed for LongestIdleLock. A save at work holds its temporary file's lock and changes the file
//    well within that. A lock that another keeps that long on a file that does not change fails the
//    save. What is not a regular file there (a link, a pipe) is removed at once, never written through.
// 3. No save removes a regular file at the file's name. Where the rename put another file than ours
//    in the file's place (ours was swapped), a whole copy of the old file is renamed over it, and the
//    save fails; where that fails too, what is there stays, unless it is a link or another file that
//    is not a regular file.
// 4. Locks follow NFS's rule everywhere: an exclusive lock only through a descriptor open for writing,
//    a shared one only through a descriptor open for reading. Where locks are mandatory (CIFS), a
//    locked file is read and written only through the descriptor holding its lock. The temporary
//    file is locked exclusively, the file replaced shared (it is only read: that keeps a writer in
//    place out and other programs' reads in), a file written in place exclusively.
// 5. Only where the folder refuses the new file itself (its mode, a read-only mount: the temporary
//    file cannot be made there, or what is at its name cannot be removed), or the file cannot be
//    renamed over (a file mounted alone), is the file rewritten in place, through itself; never
//    because a file at the temporary name could not be opened or locked.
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
