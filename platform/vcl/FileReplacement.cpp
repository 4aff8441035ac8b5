#include "platform/vcl/FileReplacement.h"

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
constexpr int Unchanged = -1;     // nothing to write: the edit leaves the file as it is
constexpr int LockedTooLong = -2;  // another process keeps the lock and does not write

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

enum class Lock { Held, Moved, TooLong, Failed };

// Takes the exclusive lock on the open file while the name still names it. A holder that writes the
// file or lets it go is a save at work and is waited for however long it takes; Moved when the name
// no longer names the file (another save renamed or removed it); Failed with errno set.
Lock LockNamed(int descriptor, const std::filesystem::path& name)
{
    std::optional<FileIdentity> seen = IdentityOf(descriptor);
    auto idleSince = std::chrono::steady_clock::now();
    for (;;) {
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return SameFile(descriptor, name) ? Lock::Held : Lock::Moved;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return Lock::Failed;
        if (!SameFile(descriptor, name))
            return Lock::Moved;
        const auto now = std::chrono::steady_clock::now();
        if (const std::optional<FileIdentity> identity = IdentityOf(descriptor); identity != seen) {
            seen = identity;
            idleSince = now;
        } else if (now - idleSince >= LongestIdleLock) {
            return Lock::TooLong;
        }
        std::this_thread::sleep_for(LockPoll);
    }
}

// 0 when the lock is held; else the error to report.
int LockError(Lock lock)
{
    return lock == Lock::TooLong ? LockedTooLong : errno;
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
        const Lock lock = LockNamed(descriptor, temporary);
        int error = lock == Lock::Held || lock == Lock::Moved ? 0 : LockError(lock);
        if (lock == Lock::Held && unlink(temporary.c_str()) != 0 && errno != ENOENT)
            error = errno;
        close(descriptor);
        return error;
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
        const Lock lock = LockNamed(descriptor, temporary);
        if (lock == Lock::Held)
            return 0;
        const int error = LockError(lock);
        close(descriptor);
        if (lock != Lock::Moved)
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

// The edit of the file as it is on disk, read again only when it has changed since `current`.
int Edit(const std::filesystem::path& target, RegularFile& current, Splice& splice,
         const std::function<Splice(std::string_view)>& edit)
{
    if (!StillOnDisk(current, target))
        current = ReadRegularFile(target);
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

// Writes the edited file into the new temporary file, with the old file's owner and mode.
int Fill(int descriptor, const std::filesystem::path& target, const RegularFile& current, const Splice& splice)
{
    const bool exists = current.Result == FileRead::Read;
    struct stat status {};
    if (exists && stat(target.c_str(), &status) != 0)
        return errno;
    // Only the superuser can give the file back to another owner; anyone else's save makes it theirs.
    if (exists && fchown(descriptor, status.st_uid, status.st_gid) != 0 && errno != EPERM)
        return errno;
    if (fchmod(descriptor, exists ? status.st_mode & 07777 : NewMode()) != 0)
        return errno;
    // Written from the old bytes and the edit: a large file is never copied whole in memory.
    const std::string_view old = current.Text();
    off_t offset = 0;
    if (!WriteAt(descriptor, offset, old.substr(0, splice.At)) || !WriteAt(descriptor, offset, splice.Added) ||
        !WriteAt(descriptor, offset, old.substr(splice.Resume)) || fsync(descriptor) != 0)
        return errno;
    return 0;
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

std::string Reason(int error, const std::filesystem::path& locked)
{
    if (error == LockedTooLong)
        return locked.string() + " has been locked by another process for " +
            std::to_string(std::chrono::seconds(LongestIdleLock).count()) + " seconds";
    return std::strerror(error);
}

// The folder takes no new file or rename beside the file (its mode, a read-only mount, a file
// mounted alone): the file itself may still be written.
bool NoReplacementBeside(int error)
{
    return error == EACCES || error == EPERM || error == EROFS || error == EBUSY || error == EXDEV;
}

// Rewrites the file through itself, from the edit on, locked against other saves in place. A write
// that fails half-way puts the old bytes back; only when that fails too is the file left part-written.
std::string WriteInPlace(const std::filesystem::path& target, RegularFile& current,
                         const std::function<Splice(std::string_view)>& edit)
{
    int descriptor = -1;
    for (;;) {
        descriptor = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            return std::strerror(errno);
        const Lock lock = LockNamed(descriptor, target);
        if (lock == Lock::Held)
            break;
        const int error = LockError(lock);
        close(descriptor);
        if (lock != Lock::Moved)
            return Reason(error, target);
    }
    Splice splice;
    int error = Edit(target, current, splice, edit);
    std::string reason;
    if (error == 0) {
        const std::string_view old = current.Text();
        off_t end = static_cast<off_t>(splice.At);
        if (!WriteAt(descriptor, end, splice.Added) || !WriteAt(descriptor, end, old.substr(splice.Resume)) ||
            ftruncate(descriptor, end) != 0 || fsync(descriptor) != 0) {
            error = errno;
            off_t oldEnd = static_cast<off_t>(splice.At);
            const bool restored = WriteAt(descriptor, oldEnd, old.substr(splice.At)) &&
                ftruncate(descriptor, oldEnd) == 0 && fsync(descriptor) == 0;
            reason = std::strerror(error);
            if (!restored)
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
        return exists && NoReplacementBeside(error) ? WriteInPlace(target, current, edit) : Reason(error, temporary);
    Splice splice;
    error = Edit(target, current, splice, edit);
    if (error == 0)
        error = Fill(descriptor, target, current, splice);
    bool renamed = false;
    bool inPlace = false;
    if (error == 0) {
        renamed = rename(temporary.c_str(), target.c_str()) == 0;
        if (!renamed) {
            error = errno;
            inPlace = exists && NoReplacementBeside(error);
        }
    }
    if (renamed)
        Apply(current, splice, descriptor);
    else
        unlink(temporary.c_str());
    close(descriptor);
    if (inPlace)
        return WriteInPlace(target, current, edit);
    return error == 0 || error == Unchanged ? "" : Reason(error, temporary);
}
