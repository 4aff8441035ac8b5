#include "platform/win32/RegularFile.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileIdentity IdentityOf(const struct stat& status)
{
    constexpr std::int64_t Billion = 1'000'000'000;
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), status.st_size,
            status.st_mtim.tv_sec * Billion + status.st_mtim.tv_nsec, status.st_ctim.tv_sec * Billion + status.st_ctim.tv_nsec};
}

RegularFile Failure(int error)
{
    RegularFile file;
    file.Result = error == ENOENT ? FileRead::Missing : FileRead::Failed;
    file.Error = error;
    return file;
}

// Why a file of this status is not read or written: 0 for a regular file.
int NotRegular(const struct stat& status)
{
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    return S_ISREG(status.st_mode) ? 0 : EINVAL;
}

}

int OpenRegularFile(const std::filesystem::path& name, int& error)
{
    // Non-blocking, so that opening a pipe with no writer does not wait for one.
    const int descriptor = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        error = errno;
        return -1;
    }
    struct stat status {};
    error = fstat(descriptor, &status) != 0 ? errno : NotRegular(status);
    if (error == 0)
        return descriptor;
    close(descriptor);
    return -1;
}

int ReadError(const std::filesystem::path& name)
{
    int error = 0;
    const int descriptor = OpenRegularFile(name, error);
    if (descriptor >= 0)
        close(descriptor);
    return error;
}

int CreateRegularFile(const std::filesystem::path& name, int& error)
{
    struct stat status {};
    // Looked at before the open: a device is not opened at all, and a pipe without a reader would
    // fail the open with a reason that names no pipe.
    if (stat(name.c_str(), &status) == 0) {
        error = NotRegular(status);
        if (error != 0)
            return -1;
    }
    // Non-blocking, so that a pipe put in its place since is not waited on either.
    const int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        error = errno;
        return -1;
    }
    error = fstat(descriptor, &status) != 0 ? errno : NotRegular(status);
    // Read-only by its mode, for every user: the system would let the superuser write it anyway.
    if (error == 0 && (status.st_mode & 0222) == 0)
        error = EACCES;
    if (error == 0 && ftruncate(descriptor, 0) != 0)
        error = errno;
    if (error == 0)
        return descriptor;
    close(descriptor);
    return -1;
}

RegularFile ReadRegularFile(int descriptor)
{
    struct stat status {};
    int error = fstat(descriptor, &status) != 0 ? errno : NotRegular(status);
    if (error == 0 && status.st_size > INT_MAX)
        error = EFBIG;
    RegularFile file;
    if (error == 0) {
        file.Bytes.resize(static_cast<std::size_t>(status.st_size));
        std::size_t got = 0;
        unsigned char more[4096];
        // The file may have changed size since fstat: read to its end, whatever it is now.
        for (;;) {
            const bool inPlace = got < file.Bytes.size();
            unsigned char* const into = inPlace ? file.Bytes.data() + got : more;
            const std::size_t room = inPlace ? file.Bytes.size() - got : sizeof more;
            const ssize_t n = pread(descriptor, into, room, static_cast<off_t>(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = errno;
                break;
            }
            if (n == 0)
                break;
            if (!inPlace)
                file.Bytes.insert(file.Bytes.end(), more, more + n);
            got += static_cast<std::size_t>(n);
            if (got > INT_MAX) {
                error = EFBIG;
                break;
            }
        }
        file.Bytes.resize(got);
    }
    if (error != 0)
        return Failure(error);
    file.Result = FileRead::Read;
    file.Identity = IdentityOf(status);
    return file;
}

RegularFile ReadRegularFile(const std::filesystem::path& name)
{
    int error = 0;
    const int descriptor = OpenRegularFile(name, error);
    if (descriptor < 0)
        return Failure(error);
    RegularFile file = ReadRegularFile(descriptor);
    close(descriptor);
    return file;
}

std::optional<FileIdentity> IdentityOf(int descriptor)
{
    struct stat status {};
    if (fstat(descriptor, &status) != 0)
        return std::nullopt;
    return IdentityOf(status);
}

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& name)
{
    struct stat status {};
    if (stat(name.c_str(), &status) != 0)
        return std::nullopt;
    return IdentityOf(status);
}

bool StillOnDisk(const RegularFile& file, const std::filesystem::path& name)
{
    return file.Result == FileRead::Read && IdentityOf(name) == file.Identity;
}

std::filesystem::path FolderOf(const std::filesystem::path& name)
{
    return name.has_parent_path() ? name.parent_path() : std::filesystem::path(".");
}
