#include "platform/vcl/FileReplacement.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/vcl/MachineLock.h"
#include "platform/win32/Descriptor.h"
#include "platform/win32/RegularFile.h"

int (*SaveLockCall)(int descriptor, int operation) = flock;
std::chrono::milliseconds LongestIdleLock = std::chrono::seconds(5);

namespace {

// The system follows at most this many links in a row.
constexpr int MostLinks = 40;
constexpr mode_t NewFileMode = 0644;
constexpr auto Poll = std::chrono::milliseconds(5);

// Why a step of a save did not go through, in the words of the save's message; empty when it did.
using Why = std::string;

// Opens the name itself, never a file it links to; `error` says why not.
Descriptor OpenName(const std::filesystem::path& name, int flags, int& error)
{
    Descriptor file(open(name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    error = file.Open() ? 0 : errno;
    return file;
}

Why Named(const std::filesystem::path& file, int error)
{
    return file.string() + ": " + std::strerror(error);
}

// "5", "0.25": the idle limit in seconds.
std::string Seconds(std::chrono::milliseconds span)
{
    const auto milliseconds = span.count();
    std::string text = std::to_string(milliseconds / 1000);
    if (milliseconds % 1000 != 0) {
        std::string fraction = std::to_string(1000 + milliseconds % 1000).substr(1);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        text += "." + fraction;
    }
    return text;
}

Why LockedTooLong(const std::filesystem::path& file)
{
    return file.string() + " has been locked by another process for " + Seconds(LongestIdleLock) + " seconds";
}

Why Swapped(const std::filesystem::path& temporary)
{
    return temporary.string() + " was replaced by another process before it took the file's place";
}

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

std::filesystem::path TemporaryOf(const std::filesystem::path& target)
{
    std::filesystem::path temporary = target;
    temporary += ".saving";
    return temporary;
}

// Whether the name itself (not a file it links to) names the open file.
bool SameFile(const Descriptor& file, const std::filesystem::path& name)
{
    struct stat opened {};
    struct stat named {};
    return fstat(file.Get(), &opened) == 0 && lstat(name.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino;
}

// Removes the name when it still names the open file, one this save made.
void RemoveOurs(const Descriptor& file, const std::filesystem::path& name)
{
    if (file.Open() && SameFile(file, name))
        unlink(name.c_str());
}

// The folder takes no new file or rename beside the file (its mode, a read-only mount, a file
// mounted alone): the file itself may still be written.
bool NoReplacementBeside(int error)
{
    return error == EACCES || error == EPERM || error == EROFS || error == EBUSY || error == EXDEV;
}

// Rule 2 of the header. EAGAIN is EWOULDBLOCK here.
Lock TryLock(const Descriptor& file, int operation)
{
    for (;;) {
        if (SaveLockCall(file.Get(), operation | LOCK_NB) == 0)
            return Lock::Taken;
        if (errno != EINTR)
            return errno == EWOULDBLOCK || errno == EACCES ? Lock::Held : Lock::None;
    }
}

// A file's identity, by its name or an open descriptor: all 0 when it is gone.
template <class File>
FileIdentity Seen(const File& file)
{
    return IdentityOf(file).value_or(FileIdentity{});
}

// What a read of a name that names no file gives.
RegularFile NoFile()
{
    return RegularFile{FileRead::Missing, ENOENT, {}, {}};
}

// Tells when the identities it is shown have gone LongestIdleLock without a change.
template <class State>
class IdleWatch {
public:
    bool RestedTooLong(const State& now)
    {
        const auto time = std::chrono::steady_clock::now();
        if (now != seen) {
            seen = now;
            since = time;
        }
        return time - since >= LongestIdleLock;
    }

private:
    State seen{};
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
};

// Rule 1 of the header: this machine's lock on the file, waited for while its holder changes the file
// or its temporary file.
Why TakeMachineLock(MachineLock& lock, const std::filesystem::path& target)
{
    const std::filesystem::path temporary = TemporaryOf(target);
    IdleWatch<std::pair<FileIdentity, FileIdentity>> watch;
    while (lock.TryTake() == Lock::Held) {
        if (watch.RestedTooLong({Seen(target), Seen(temporary)}))
            return LockedTooLong(target);
        std::this_thread::sleep_for(Poll);
    }
    return "";
}

// Opens the name and locks the file, shared to read it and exclusive to write it, until the
// descriptor goes, or goes on without a lock where the mount has none; opens the name again when
// another save moves the file away first. No descriptor, with `error`, when it cannot be opened.
Why OpenLocked(const std::filesystem::path& name, int flags, Descriptor& file, int& error)
{
    const int operation = (flags & O_ACCMODE) == O_RDONLY ? LOCK_SH : LOCK_EX;
    for (;;) {
        file = OpenName(name, flags, error);
        if (!file.Open())
            return "";
        // A holder that changes the file or lets go of it is a save at work, waited for however long
        // it takes.
        IdleWatch<FileIdentity> watch;
        while (TryLock(file, operation) == Lock::Held && SameFile(file, name)) {
            if (watch.RestedTooLong(Seen(file.Get()))) {
                if ((flags & O_CREAT) != 0)
                    RemoveOurs(file, name);
                file.Close();
                return LockedTooLong(name);
            }
            std::this_thread::sleep_for(Poll);
        }
        if (SameFile(file, name))
            return "";
    }
}

// The file at the name, locked; no descriptor when there is none.
Why LockFile(const std::filesystem::path& name, int access, Descriptor& file)
{
    int error = 0;
    const Why why = OpenLocked(name, access, file, error);
    return file.Open() || !why.empty() || error == ENOENT ? why : std::strerror(error);
}

// In a sticky folder only the file's owner, the folder's and the superuser may remove a file.
bool NotOursToRemove(const std::filesystem::path& name, const struct stat& file)
{
    struct stat folder {};
    const uid_t user = geteuid();
    return user != 0 && file.st_uid != user && stat(FolderOf(name).c_str(), &folder) == 0 &&
        (folder.st_mode & S_ISVTX) != 0 && folder.st_uid != user;
}

// Rule 3 of the header: empties the temporary name for a new file of ours. `refused` when the folder
// does not let us remove what is there (rule 5).
Why ClearTemporaryName(const std::filesystem::path& temporary, bool& refused)
{
    IdleWatch<FileIdentity> watch;
    for (;;) {
        struct stat status {};
        if (lstat(temporary.c_str(), &status) != 0)
            return errno == ENOENT ? "" : Named(temporary, errno);
        if (S_ISDIR(status.st_mode))
            return Named(temporary, EISDIR);
        if (NotOursToRemove(temporary, status)) {
            refused = true;
            return Named(temporary, EPERM);
        }
        Descriptor leftover;
        Lock lock = Lock::Taken;
        if (S_ISREG(status.st_mode)) {
            // Open for writing, as NFS grants an exclusive lock only to a writer, and never written
            // through; another user's, which we may not write, is tested shared through a reader.
            int error = 0;
            int operation = LOCK_EX;
            leftover = OpenName(temporary, O_WRONLY, error);
            if (error == EACCES || error == EPERM) {
                operation = LOCK_SH;
                leftover = OpenName(temporary, O_RDONLY, error);
            }
            lock = leftover.Open() ? TryLock(leftover, operation) : Lock::None;
            if (error == ENOENT || (leftover.Open() && !SameFile(leftover, temporary)))
                continue;
        }
        if (lock != Lock::Taken && !watch.RestedTooLong(Seen(temporary))) {
            std::this_thread::sleep_for(Poll);
            continue;
        }
        if (lock == Lock::Held)
            return LockedTooLong(temporary);
        if (unlink(temporary.c_str()) == 0 || errno == ENOENT)
            return "";
        refused = NoReplacementBeside(errno);
        return Named(temporary, errno);
    }
}

// The temporary file, made by this save and locked: a save writes no file that it did not make.
// `refused` when the folder takes no new file (rule 5 of the header).
Why MakeTemporary(const std::filesystem::path& temporary, Descriptor& file, bool& refused)
{
    for (;;) {
        int error = 0;
        const Why why = OpenLocked(temporary, O_WRONLY | O_CREAT | O_EXCL, file, error);
        if (file.Open() || !why.empty())
            return why;
        if (error != EEXIST) {
            refused = NoReplacementBeside(error);
            return Named(temporary, error);
        }
        if (const Why cleared = ClearTemporaryName(temporary, refused); !cleared.empty())
            return cleared;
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

// The edit of the file locked at `file` (none: there is no file), read again only when it has changed
// since `current`, and then through that descriptor (rule 2 of the header). `unchanged` when the edit
// leaves the file as it is.
Why Edit(const std::filesystem::path& target, const Descriptor& file, RegularFile& current, Splice& splice,
         bool& unchanged, const std::function<Splice(std::string_view)>& edit)
{
    if (!file.Open())
        current = NoFile();
    else if (current.Result != FileRead::Read || IdentityOf(file.Get()) != current.Identity)
        current = ReadRegularFile(file.Get());
    if (current.Result == FileRead::Failed)
        return std::strerror(current.Error);
    const bool exists = current.Result == FileRead::Read;
    if (exists) {
        if (const int error = WritePermission(target))
            return std::strerror(error);
    }
    const std::string_view old = current.Text();
    splice = edit(old);
    unchanged = exists && old.substr(splice.At, splice.Resume - splice.At) == splice.Added;
    return "";
}

// Writes the edited file into the new temporary file, with the old file's owner (where we may) and
// mode, or a new file's mode without one, and syncs it.
Why Fill(const Descriptor& file, const std::filesystem::path& temporary, const std::optional<struct stat>& old,
         const RegularFile& current, const Splice& splice)
{
    // Only the superuser can give the file back to another owner; anyone else's save makes it theirs.
    if (old && fchown(file.Get(), old->st_uid, old->st_gid) != 0 && errno != EPERM)
        return Named(temporary, errno);
    if (fchmod(file.Get(), old ? old->st_mode & 07777 : NewMode()) != 0)
        return Named(temporary, errno);
    // Written from the old bytes and the edit: a large file is never copied whole in memory.
    const std::string_view bytes = current.Text();
    off_t offset = 0;
    if (!WriteAt(file.Get(), offset, bytes.substr(0, splice.At)) || !WriteAt(file.Get(), offset, splice.Added) ||
        !WriteAt(file.Get(), offset, bytes.substr(splice.Resume)) || fsync(file.Get()) != 0)
        return Named(temporary, errno);
    return "";
}

// Rule 6 of the header: a rename is on disk once its folder is. A folder that we may not open, or
// whose file system cannot sync a folder (EINVAL), is left to the system.
Why SyncFolder(const std::filesystem::path& file)
{
    const std::filesystem::path folder = FolderOf(file);
    const Descriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.Open() || fsync(directory.Get()) == 0 || errno == EINVAL)
        return "";
    return Named(folder, errno);
}

// Puts the filled temporary file in the file's place. `refused` when the file cannot be renamed over
// (rule 5 of the header).
Why TakePlace(const std::filesystem::path& temporary, const std::filesystem::path& target, bool& refused)
{
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        refused = NoReplacementBeside(errno);
        return Named(temporary, errno);
    }
    return SyncFolder(target);
}

// Rule 4 of the header, before a rename: the temporary name still names our file. A link or other
// file that is not a regular file swapped in for ours goes, as it would lead the next save elsewhere.
Why StillOurs(const Descriptor& ours, const std::filesystem::path& temporary)
{
    if (SameFile(ours, temporary))
        return "";
    struct stat status {};
    if (lstat(temporary.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
        unlink(temporary.c_str());
    return Swapped(temporary);
}

// Rule 4 of the header, before the save's rename: our file still at the temporary name, and the file
// read (`replaced`; none when there was no file) still at the file's.
Why StillAsRead(const Descriptor& ours, const std::filesystem::path& temporary, const Descriptor& replaced,
                const std::filesystem::path& target)
{
    if (const Why why = StillOurs(ours, temporary); !why.empty())
        return why + "; the file was left as it was";
    struct stat status {};
    const bool none = lstat(target.c_str(), &status) != 0 && errno == ENOENT;
    if (replaced.Open() ? !SameFile(replaced, target) : !none)
        return target.string() + " was replaced by another process during the save; it was left as it is";
    return "";
}

// Rule 4 of the header, after a swap: a whole copy of the old file is renamed over what was swapped
// in. Says what is in the file's place.
std::string PutOldBack(const std::filesystem::path& target, const std::filesystem::path& temporary,
                       const std::optional<struct stat>& old, const RegularFile& current)
{
    std::string said;
    // Kept to the end: while it is ours, no other save replaces the file.
    Descriptor copy;
    if (old) {
        bool refused = false;
        Why why = MakeTemporary(temporary, copy, refused);
        if (why.empty())
            why = Fill(copy, temporary, old, current, Splice{});
        if (why.empty())
            why = StillOurs(copy, temporary);
        if (why.empty())
            why = TakePlace(temporary, target, refused);
        if (why.empty() && !SameFile(copy, target))
            why = Swapped(temporary);
        if (why.empty())
            return "the file was put back as it was";
        RemoveOurs(copy, temporary);
        said = "the file could not be put back: " + why + "; ";
    }
    struct stat status {};
    if (lstat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        return said + "what took the file's place was left there";
    // A link may lead the next save elsewhere.
    if (unlink(target.c_str()) != 0 && errno != ENOENT)
        return said + "what took the file's place could not be taken away: " + std::strerror(errno);
    return said + (old ? "what took the file's place was taken away: there is no file"
                       : "what took the file's place was taken away: there is no file, as before the save");
}

void Apply(RegularFile& current, const Splice& splice, const Descriptor& file)
{
    auto& bytes = current.Bytes;
    const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(splice.At);
    bytes.insert(bytes.erase(at, bytes.begin() + static_cast<std::ptrdiff_t>(splice.Resume)), splice.Added.begin(),
                 splice.Added.end());
    current.Result = FileRead::Read;
    current.Error = 0;
    // Taken after the rename or the write, which change the file's status.
    current.Identity = Seen(file.Get());
}

// True when the open file holds the old bytes from `from` to `to` and the old length.
bool AsItWas(const Descriptor& file, std::string_view old, std::size_t from, std::size_t to)
{
    struct stat status {};
    if (fstat(file.Get(), &status) != 0 || static_cast<std::size_t>(status.st_size) != old.size())
        return false;
    char buffer[64 * 1024];
    while (from < to) {
        const ssize_t n = pread(file.Get(), buffer, std::min(sizeof buffer, to - from), static_cast<off_t>(from));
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
bool PutBack(const Descriptor& file, std::string_view old, std::size_t at, off_t reached, bool cut)
{
    const auto oldSize = static_cast<off_t>(old.size());
    const auto to = static_cast<std::size_t>(cut ? oldSize : std::min(reached, oldSize));
    off_t offset = static_cast<off_t>(at);
    const bool restored = WriteAt(file.Get(), offset, old.substr(at, to - at)) &&
        (reached <= oldSize || ftruncate(file.Get(), oldSize) == 0) && fsync(file.Get()) == 0;
    return restored || AsItWas(file, old, at, to);
}

// Rewrites the file through itself, from the edit on, locked against other saves. A write that fails
// half-way puts the old bytes back; only when the file still differs is it said to be part-written.
std::string WriteInPlace(const std::filesystem::path& target, RegularFile& current,
                         const std::function<Splice(std::string_view)>& edit)
{
    // Open for reading too: the edit reads the file through it, and it tells whether a failed put-back
    // left the file as it was.
    Descriptor file;
    Why why = LockFile(target, O_RDWR, file);
    if (why.empty() && !file.Open())
        why = std::strerror(ENOENT);
    Splice splice;
    bool unchanged = false;
    if (why.empty())
        why = Edit(target, file, current, splice, unchanged, edit);
    if (!why.empty() || unchanged)
        return why;
    const std::string_view old = current.Text();
    off_t end = static_cast<off_t>(splice.At);
    const bool written =
        WriteAt(file.Get(), end, splice.Added) && WriteAt(file.Get(), end, old.substr(splice.Resume));
    const bool cut = written && ftruncate(file.Get(), end) == 0;
    if (cut && fsync(file.Get()) == 0) {
        Apply(current, splice, file);
        return "";
    }
    why = std::strerror(errno);
    if (!PutBack(file, old, splice.At, end, cut))
        why += "; the file was left part-written";
    return why;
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
    const std::filesystem::path temporary = TemporaryOf(target);
    // Held to the end, the write in place included.
    MachineLock machine(target);
    Why why = TakeMachineLock(machine, target);
    if (!why.empty())
        return why;
    Descriptor ours;
    bool refused = false;
    why = MakeTemporary(temporary, ours, refused);
    if (!ours.Open())
        return exists && refused ? WriteInPlace(target, current, edit) : why;
    // Locked until the new file has been checked in its place.
    Descriptor replaced;
    Splice splice;
    bool unchanged = false;
    why = LockFile(target, O_RDONLY, replaced);
    if (why.empty())
        why = Edit(target, replaced, current, splice, unchanged, edit);
    std::optional<struct stat> old;
    if (why.empty() && replaced.Open()) {
        old.emplace();
        if (fstat(replaced.Get(), &*old) != 0)
            why = std::strerror(errno);
    }
    if (why.empty() && !unchanged)
        why = Fill(ours, temporary, old, current, splice);
    if (why.empty() && !unchanged)
        why = StillAsRead(ours, temporary, replaced, target);
    if (why.empty() && !unchanged)
        why = TakePlace(temporary, target, refused);
    if (why.empty() && !unchanged && !SameFile(ours, target))
        why = Swapped(temporary) + "; " + PutOldBack(target, temporary, old, current);
    if (why.empty() && !unchanged) {
        Apply(current, splice, ours);
        return "";
    }
    RemoveOurs(ours, temporary);
    // Their locks would keep the write in place waiting for ourselves.
    ours.Close();
    replaced.Close();
    return exists && refused ? WriteInPlace(target, current, edit) : why;
}

RegularFile ReadBetweenSaves(const std::filesystem::path& name, std::string& why)
{
    why.clear();
    const std::filesystem::path target = LinkTarget(name);
    struct stat status {};
    if (stat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return ReadRegularFile(target);
    MachineLock machine(target);
    why = TakeMachineLock(machine, target);
    IdleWatch<FileIdentity> watch;
    int error = 0;
    while (why.empty()) {
        Descriptor file;
        why = OpenLocked(target, O_RDONLY, file, error);
        if (!why.empty())
            break;
        if (!file.Open() && error == ENOENT)
            return NoFile();
        if (file.Open()) {
            RegularFile read = ReadRegularFile(file.Get());
            if (read.Result == FileRead::Read)
                return read;
            error = read.Error;
        }
        // No wait gives us the right to read a file whose mode does not.
        const bool forbidden =
            error == EACCES && !file.Open() && faccessat(AT_FDCWD, target.c_str(), R_OK, AT_EACCESS) != 0;
        if (forbidden || watch.RestedTooLong(Seen(target)))
            why = std::strerror(error);
        else
            std::this_thread::sleep_for(Poll);
    }
    return RegularFile{FileRead::Failed, error, {}, {}};
}
