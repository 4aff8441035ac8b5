#include "platform/vcl/FileReplacement.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/RegularFile.h"

namespace {

// The system follows at most this many links in a row.
constexpr int MostLinks = 40;
constexpr int MostLockAttempts = 8;
constexpr mode_t NewFileMode = 0644;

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

// The temporary file, open and locked; -1 with errno set when it cannot be had.
int LockedTemporary(const std::filesystem::path& temporary)
{
    for (int attempt = 0; attempt < MostLockAttempts; ++attempt) {
        const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (descriptor < 0)
            return -1;
        int locked = 0;
        while ((locked = flock(descriptor, LOCK_EX)) != 0 && errno == EINTR) {
        }
        struct stat status {};
        int error = locked != 0 || fstat(descriptor, &status) != 0 ? errno : 0;
        if (error == 0 && !S_ISREG(status.st_mode))
            error = EINVAL;
        // A save that held the lock before us may have renamed or removed the file we opened.
        if (error == 0 && SameFile(descriptor, temporary))
            return descriptor;
        close(descriptor);
        if (error != 0) {
            errno = error;
            return -1;
        }
    }
    errno = EBUSY;
    return -1;
}

bool WriteAll(int descriptor, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t n = write(descriptor, content.data(), content.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// 0 when an existing file may be written: its mode has a write permission and the system agrees.
int WritePermission(const std::filesystem::path& target)
{
    struct stat status {};
    if (stat(target.c_str(), &status) != 0)
        return errno;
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

// Nothing to write: the edit leaves the file as it is.
constexpr int Unchanged = -1;

int Fill(int descriptor, const std::filesystem::path& target, RegularFile& current, Splice& splice,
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
    struct stat status {};
    if (exists && stat(target.c_str(), &status) != 0)
        return errno;
    if (ftruncate(descriptor, 0) != 0)
        return errno;
    // Only the superuser can give the file back to another owner; anyone else's save makes it theirs.
    if (exists && fchown(descriptor, status.st_uid, status.st_gid) != 0 && errno != EPERM)
        return errno;
    if (fchmod(descriptor, exists ? status.st_mode & 07777 : NewMode()) != 0)
        return errno;
    // Written from the old bytes and the edit: a large file is never copied whole in memory.
    if (!WriteAll(descriptor, old.substr(0, splice.At)) || !WriteAll(descriptor, splice.Added) ||
        !WriteAll(descriptor, old.substr(splice.Resume)) || fsync(descriptor) != 0)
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
    // Taken after the rename, which changes the file's status.
    current.Identity = IdentityOf(descriptor).value_or(FileIdentity{});
}

}

int ReplaceFile(const std::filesystem::path& name, RegularFile& current,
                const std::function<Splice(std::string_view)>& edit)
{
    const std::filesystem::path target = LinkTarget(name);
    std::filesystem::path temporary = target;
    temporary += ".saving";
    const int descriptor = LockedTemporary(temporary);
    if (descriptor < 0)
        return errno;
    Splice splice;
    int error = Fill(descriptor, target, current, splice, edit);
    if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error == 0)
        Apply(current, splice, descriptor);
    else
        unlink(temporary.c_str());
    close(descriptor);
    return error == Unchanged ? 0 : error;
}
