#include "platform/vcl/FileReplacement.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/RegularFile.h"

namespace {

// The system follows at most this many links in a row.
constexpr int MostLinks = 40;
constexpr mode_t NewFileMode = 0644;
// A lock kept this long on a file nobody writes is taken for one that is never let go. A save holds
// its lock without writing only while it reads and edits the file: about a second for 50 MB.
constexpr auto LongestIdleLock = std::chrono::seconds(5);
constexpr auto LockPoll = std::chrono::milliseconds(5);

// Results beside the system's error numbers.
constexpr int Unchanged = -1;      // nothing to write: the edit leaves the file as it is
constexpr int LockedTooLong = -2;  // another process keeps the lock and does not write
constexpr int Swapped = -3;        // the rename put another file than ours in the file's place
constexpr int Moved = -4;          // the name no longer names the file locked: another save renamed or removed it

std::filesystem::path LinkTarget(std::filesystem::path path)
{
    for (int link = 0; link < MostLinks; ++link) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error))
            break;
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error)
            break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

bool SameFile(int descriptor, const std::filesystem::path& path)
{
    struct stat opened {};
    struct stat named {};
    return fstat(descriptor, &opened) == 0 && lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino;
}

bool SameFile(int descriptor, int other)
{
    struct stat first {};
    struct stat second {};
    return fstat(descriptor, &first) == 0 && fstat(other, &second) == 0 && first.st_dev == second.st_dev &&
        first.st_ino == second.st_ino;
}

// Removes the name when it still names the open file, one this save made.
void RemoveOurs(int descriptor, const std::filesystem::path& name)
{
    if (SameFile(descriptor, name))
        unlink(name.c_str());
}

bool ReadOnly(int descriptor)
{
    return (fcntl(descriptor, F_GETFL) & O_ACCMODE) == O_RDONLY;
}

// Puts a descriptor open for writing on the same file in the read-only one's place, for a file system
// that grants an exclusive lock only to a writer (NFS). Nothing is written through it. 0, Moved, or the
// error.
int OpenForWriting(int descriptor, const std::filesystem::path& name)
{
    const int writable = open(name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (writable < 0) {
        const int error = errno;
        return SameFile(descriptor, name) ? error : Moved;
    }
    int error = SameFile(descriptor, writable) ? 0 : Moved;
    if (error == 0 && dup3(writable, descriptor, O_CLOEXEC) < 0)
        error = errno;
    close(writable);
    return error;
}

// Takes the lock (LOCK_EX or LOCK_SH) on the open file while the name still names it. A holder that
// writes the file or lets it go is a save at work and is waited for however long it takes. The locks
// only keep our saves from each other: a lock refused for any other reason than a holder (no lock
// service, no locks on this mount) means that none can be had there, and the save goes on without
// one. An exclusive lock refused to a read-only descriptor (EBADF: NFS grants it only to a writer)
// is asked through a descriptor open for writing instead, or, for a file we may not open for
// writing, as a shared lock, which tells as well whether a save holds the file. 0 when held or when
// no lock can be had; Moved when the name no longer names the file; LockedTooLong; or the error.
int LockNamed(int descriptor, const std::filesystem::path& name, int operation)
{
    std::optional<FileIdentity> seen = IdentityOf(descriptor);
    auto idleSince = std::chrono::steady_clock::now();
    for (;;) {
        const int error = SaveLockCall(descriptor, operation | LOCK_NB) == 0 ? 0 : errno;
        if (error == EBADF) {
            if (operation != LOCK_EX || !ReadOnly(descriptor))
                return error;
            const int reopened = OpenForWriting(descriptor, name);
            if (reopened == Moved)
                return Moved;
            if (reopened != 0)
                operation = LOCK_SH;
            continue;
        }
        if (error != EWOULDBLOCK && error != EINTR)
            return SameFile(descriptor, name) ? 0 : Moved;
        if (!SameFile(descriptor, name))
            return Moved;
        const auto now = std::chrono::steady_clock::now();
        if (const std::optional<FileIdentity> identity = IdentityOf(descriptor); identity != seen) {
            seen = identity;
            idleSince = now;
        } else if (now - idleSince >= LongestIdleLock) {
            return LockedTooLong;
        }
        std::this_thread::sleep_for(LockPoll);
    }
}

// Removes what is at the temporary file's name: left by a save that was killed, or by someone else
// (another name of a file, another user's file, a link, a pipe). A regular file goes only once its
// lock is free, as it may be a save at work. 0 also when it went away meanwhile.
int RemoveLeftover(const std::filesystem::path& temporary)
{
    struct stat status {};
    if (lstat(temporary.c_str(), &status) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    if (S_ISREG(status.st_mode)) {
        // Opened for its lock only: nothing is ever written through it.
        const int descriptor = open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            return errno == ENOENT || errno == ELOOP ? 0 : errno;
        int error = LockNamed(descriptor, temporary, LOCK_EX);
        if (error == 0 && unlink(temporary.c_str()) != 0 && errno != ENOENT)
            error = errno;
        close(descriptor);
        return error == Moved ? 0 : error;
    }
    return unlink(temporary.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

// The temporary file, made by this save and locked: a save writes no file that it did not make.
// Returns 0 with the descriptor, or the error.
int LockedTemporary(const std::filesystem::path& temporary, int& descriptor)
{
    for (;;) {
        descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno != EEXIST)
            return errno;
        if (descriptor < 0) {
            if (const int error = RemoveLeftover(temporary))
                return error;
            continue;
        }
        // Another save may have taken the new file for a leftover and removed it before we held it.
        const int error = LockNamed(descriptor, temporary, LOCK_EX);
        if (error == 0)
            return 0;
        if (error != Moved)
            RemoveOurs(descriptor, temporary);
        close(descriptor);
        if (error != Moved)
            return error;
    }
}

// Opens the file at the name with the access mode given and locks it until the descriptor is
// closed; the descriptor is -1 when there is no file. A file opened only to be read is locked shared:
// that keeps writers out as well, lets other programs read it where locks are mandatory (CIFS), and
// is what NFS grants a reader. Returns 0 or the error.
int LockedFile(const std::filesystem::path& name, int access, int& descriptor)
{
    for (;;) {
        descriptor = open(name.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            return errno == ENOENT ? 0 : errno;
        const int error = LockNamed(descriptor, name, access == O_RDONLY ? LOCK_SH : LOCK_EX);
        if (error == 0)
            return 0;
        close(descriptor);
        descriptor = -1;
        if (error != Moved)
            return error;
    }
}

// Writes the bytes at the offset, which moves past them.
bool WriteAt(int descriptor, off_t& offset, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t n = pwrite(descriptor, content.data(), content.size(), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        content.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

// 0 when the file may be written: a regular file whose mode has a write permission and which the
// system lets us open for writing. ENOENT when there is none.
int WritePermission(const std::filesystem::path& target)
{
    struct stat status {};
    if (stat(target.c_str(), &status) != 0)
        return errno;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    if (!S_ISREG(status.st_mode))
        return EINVAL;
    // Read-only by its mode, for every user: the system would let the superuser write it anyway.
    if ((status.st_mode & 0222) == 0)
        return EACCES;
    const int probe = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0)
        return errno;
    close(probe);
    return 0;
}

mode_t NewMode()
{
    // Reading the umask means setting it: put it straight back.
    const mode_t mask = umask(0);
    umask(mask);
    return NewFileMode & ~mask;
}

// The edit of the file locked at the descriptor (-1: there is none), read again only when it has
// changed since `current`, and then through that descriptor: where locks are mandatory (CIFS), no
// other descriptor may read a locked file.
int Edit(const std::filesystem::path& target, int descriptor, RegularFile& current, Splice& splice,
         const std::function<Splice(std::string_view)>& edit)
{
    if (descriptor < 0)
        current = RegularFile{FileRead::Missing, ENOENT, {}, {}};
    else if (current.Result != FileRead::Read || IdentityOf(descriptor) != current.Identity)
        current = ReadRegularFile(descriptor);
    if (current.Result == FileRead::Failed)
        return current.Error;
    const bool exists = current.Result == FileRead::Read;
    if (exists) {
        if (const int error = WritePermission(target))
            return error;
    }
    const std::string_view old = current.Text();
    splice = edit(old);
    if (exists && old.substr(splice.At, splice.Resume - splice.At) == splice.Added)
        return Unchanged;
    return 0;
}

// Gives a new file the old file's owner (where we may) and mode, or a new file's mode without one.
int TakeOwnerAndMode(int descriptor, const struct stat* old)
{
    // Only the superuser can give the file back to another owner; anyone else's save makes it theirs.
    if (old != nullptr && fchown(descriptor, old->st_uid, old->st_gid) != 0 && errno != EPERM)
        return errno;
    return fchmod(descriptor, old != nullptr ? old->st_mode & 07777 : NewMode()) == 0 ? 0 : errno;
}

// Writes the edited file into the new temporary file.
int Fill(int descriptor, const struct stat* old, const RegularFile& current, const Splice& splice)
{
    if (const int error = TakeOwnerAndMode(descriptor, old))
        return error;
    // Written from the old bytes and the edit: a large file is never copied whole in memory.
    const std::string_view bytes = current.Text();
    off_t offset = 0;
    if (!WriteAt(descriptor, offset, bytes.substr(0, splice.At)) || !WriteAt(descriptor, offset, splice.Added) ||
        !WriteAt(descriptor, offset, bytes.substr(splice.Resume)) || fsync(descriptor) != 0)
        return errno;
    return 0;
}

// Puts the temporary file, filled, in the file's place. 0, the rename's error, or Swapped when what
// the rename put in the file's place is not the file written.
int TakePlace(int descriptor, const std::filesystem::path& temporary, const std::filesystem::path& target)
{
    if (rename(temporary.c_str(), target.c_str()) != 0)
        return errno;
    return SameFile(descriptor, target) ? 0 : Swapped;
}

std::string Reason(int error, const std::filesystem::path& file)
{
    if (error == LockedTooLong)
        return file.string() + " has been locked by another process for " +
            std::to_string(std::chrono::seconds(LongestIdleLock).count()) + " seconds";
    if (error == Swapped)
        return file.string() + " was replaced by another process before it took the file's place";
    return std::strerror(error);
}

// A failure at the temporary file names it: the message names only the file being saved.
std::string TemporaryReason(int error, const std::filesystem::path& temporary)
{
    return error < 0 ? Reason(error, temporary) : temporary.string() + ": " + std::strerror(error);
}

// After a swap: the old file, written anew from its bytes as every save writes its new file (with
// its owner and mode, synced), takes the place of what was swapped in, so that the name never stops
// naming a whole file. Without an old file, what was swapped in is taken away; so is what is in the
// file's place when the put-back fails or is swapped in its turn (it is not tried again): it is not
// ours, and may be a link that the next save would follow. Says what is in place.
std::string PutOldBack(const std::filesystem::path& target, const std::filesystem::path& temporary,
                       const struct stat* old, const RegularFile& current)
{
    std::string said;
    int descriptor = -1;
    if (old != nullptr) {
        int error = LockedTemporary(temporary, descriptor);
        if (error == 0)
            error = Fill(descriptor, old, current, Splice{});
        if (error == 0)
            error = TakePlace(descriptor, temporary, target);
        if (error == 0) {
            close(descriptor);
            return "the file was put back as it was";
        }
        said = "the file could not be put back: " + TemporaryReason(error, temporary) + "; ";
    }
    // Taken away while our temporary file, if any, still keeps other saves from replacing the file.
    if (unlink(target.c_str()) != 0 && errno != ENOENT)
        said += std::string("what took the file's place could not be taken away: ") + std::strerror(errno);
    else
        said += old == nullptr ? "what took the file's place was taken away: there is no file, as before the save"
                               : "what took the file's place was taken away: there is no file";
    if (descriptor >= 0) {
        RemoveOurs(descriptor, temporary);
        close(descriptor);
    }
    return said;
}

void Apply(RegularFile& current, const Splice& splice, int descriptor)
{
    auto& bytes = current.Bytes;
    const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(splice.At);
    bytes.insert(bytes.erase(at, bytes.begin() + static_cast<std::ptrdiff_t>(splice.Resume)), splice.Added.begin(),
                 splice.Added.end());
    current.Result = FileRead::Read;
    current.Error = 0;
    // Taken after the rename or the write, which change the file's status.
    current.Identity = IdentityOf(descriptor).value_or(FileIdentity{});
}

// The folder takes no new file or rename beside the file (its mode, a read-only mount, a file
// mounted alone): the file itself may still be written.
bool NoReplacementBeside(int error)
{
    return error == EACCES || error == EPERM || error == EROFS || error == EBUSY || error == EXDEV;
}

// True when the open file holds the old bytes from `from` to `to` and the old length.
bool AsItWas(int descriptor, std::string_view old, std::size_t from, std::size_t to)
{
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || static_cast<std::size_t>(status.st_size) != old.size())
        return false;
    char buffer[64 * 1024];
    while (from < to) {
        const ssize_t n = pread(descriptor, buffer, std::min(sizeof buffer, to - from), static_cast<off_t>(from));
        if (n < 0 && errno == EINTR)
            continue;
        const auto got = static_cast<std::size_t>(n);
        if (n <= 0 || old.substr(from, got) != std::string_view(buffer, got))
            return false;
        from += got;
    }
    return true;
}

// Puts the old bytes back where a failed write in place changed them: from the edit up to where the
// write got to, or to the old end once the file was cut. Nothing past what was written is written
// again, so a file-size limit that stopped the write does not stop this. True when the file is as
// it was.
bool PutBack(int descriptor, std::string_view old, std::size_t at, off_t reached, bool cut)
{
    const auto oldSize = static_cast<off_t>(old.size());
    const auto to = static_cast<std::size_t>(cut ? oldSize : std::min(reached, oldSize));
    off_t offset = static_cast<off_t>(at);
    const bool restored = WriteAt(descriptor, offset, old.substr(at, to - at)) &&
        (reached <= oldSize || ftruncate(descriptor, oldSize) == 0) && fsync(descriptor) == 0;
    return restored || AsItWas(descriptor, old, at, to);
}

// Rewrites the file through itself, from the edit on, locked against other saves. A write that fails
// half-way puts the old bytes back; only when the file still differs is it said to be part-written.
std::string WriteInPlace(const std::filesystem::path& target, RegularFile& current,
                         const std::function<Splice(std::string_view)>& edit)
{
    int descriptor = -1;
    // Open for reading too: the edit reads the file through it, and it tells whether a failed put-back
    // left the file as it was.
    int error = LockedFile(target, O_RDWR, descriptor);
    if (error != 0)
        return Reason(error, target);
    if (descriptor < 0)
        return std::strerror(ENOENT);
    Splice splice;
    error = Edit(target, descriptor, current, splice, edit);
    std::string reason;
    if (error == 0) {
        const std::string_view old = current.Text();
        off_t end = static_cast<off_t>(splice.At);
        const bool written =
            WriteAt(descriptor, end, splice.Added) && WriteAt(descriptor, end, old.substr(splice.Resume));
        const bool cut = written && ftruncate(descriptor, end) == 0;
        if (!cut || fsync(descriptor) != 0) {
            reason = std::strerror(errno);
            if (!PutBack(descriptor, old, splice.At, end, cut))
                reason += "; the file was left part-written";
        } else {
            Apply(current, splice, descriptor);
        }
    } else if (error != Unchanged) {
        reason = std::strerror(error);
    }
    close(descriptor);
    return reason;
}

}

int (*SaveLockCall)(int descriptor, int operation) = flock;

std::string ReplaceFile(const std::filesystem::path& name, RegularFile& current,
                        const std::function<Splice(std::string_view)>& edit)
{
    const std::filesystem::path target = LinkTarget(name);
    // Asked before anything is made beside it: a link to a device makes nothing in the device's folder.
    const int permission = WritePermission(target);
    if (permission != 0 && permission != ENOENT)
        return std::strerror(permission);
    const bool exists = permission == 0;
    std::filesystem::path temporary = target;
    temporary += ".saving";
    int descriptor = -1;
    int error = LockedTemporary(temporary, descriptor);
    if (error != 0)
        return exists && NoReplacementBeside(error) ? WriteInPlace(target, current, edit)
                                                    : TemporaryReason(error, temporary);
    // The file replaced stays locked until the new one has been checked in its place, and the new one
    // until the end: a save that follows locks the file it replaces, which is then ours, so only a
    // swap of the temporary file can put another file in the file's place before the check.
    int replaced = -1;
    Splice splice;
    error = LockedFile(target, O_RDONLY, replaced);
    if (error == 0)
        error = Edit(target, replaced, current, splice, edit);
    struct stat oldStatus {};
    const struct stat* old = current.Result == FileRead::Read ? &oldStatus : nullptr;
    if (error == 0 && old != nullptr && stat(target.c_str(), &oldStatus) != 0)
        error = errno;
    std::string reason = error == 0 || error == Unchanged ? "" : Reason(error, target);
    bool inPlace = false;
    if (error == 0) {
        error = Fill(descriptor, old, current, splice);
        if (error == 0) {
            error = TakePlace(descriptor, temporary, target);
            inPlace = exists && NoReplacementBeside(error);
        }
        if (error == Swapped)
            reason = Reason(error, temporary) + "; " + PutOldBack(target, temporary, old, current);
        else if (error != 0)
            reason = TemporaryReason(error, temporary);
    }
    if (error == 0)
        Apply(current, splice, descriptor);
    else
        RemoveOurs(descriptor, temporary);
    if (replaced >= 0)
        close(replaced);
    close(descriptor);
    return inPlace ? WriteInPlace(target, current, edit) : reason;
}
