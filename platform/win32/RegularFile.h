#pragma once
// Reading a file whole, and writing one anew. Only a regular file is read or written (a link counts
// as the file it names): a directory, a device or a pipe fails as a file that cannot be read or
// written does, on every file system, and is never waited on.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

enum class FileRead { Read, Missing, Failed };

// What tells one state of a file from another without reading it: a file replaced, written or
// touched since has another identity.
struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t Modified = 0;  // nanoseconds
    std::int64_t Changed = 0;   // nanoseconds

    bool operator==(const FileIdentity&) const = default;
};

struct RegularFile {
    FileRead Result = FileRead::Failed;
    // The system's error number when the file was not read.
    int Error = 0;
    std::vector<unsigned char> Bytes;
    FileIdentity Identity;

    std::string_view Text() const { return {reinterpret_cast<const char*>(Bytes.data()), Bytes.size()}; }
};

// A descriptor open for reading on the regular file at the name (through links), or -1 with the
// system's error number in error. A pipe in its place is not waited on.
int OpenRegularFile(const std::filesystem::path& name, int& error);

// 0 when the regular file at the name (through links) can be opened for reading, else the system's
// error number.
int ReadError(const std::filesystem::path& name);

// A descriptor open for writing on the regular file at the name (through links), emptied, or on a
// new file made there (0666 less the umask); or -1 with the system's error number in error. A file
// whose mode has no write permission at all is refused ("Permission denied"), also for the
// superuser, and is left as it was.
int CreateRegularFile(const std::filesystem::path& name, int& error);

// Larger files fail: the libraries the bytes go to count them in int.
RegularFile ReadRegularFile(const std::filesystem::path& name);
// The same through a descriptor open for reading, from the file's start; the descriptor stays open.
// Where locks are mandatory (CIFS), only the descriptor that holds a file's lock may read it.
RegularFile ReadRegularFile(int descriptor);

// The identity of the open file, or of the file at the name (through links); nullopt without one.
std::optional<FileIdentity> IdentityOf(int descriptor);
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& name);

// True when a file read is still what the name holds on disk, so it need not be read again.
bool StillOnDisk(const RegularFile& file, const std::filesystem::path& name);

// The folder that holds the name: "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& name);
