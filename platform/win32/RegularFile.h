#pragma once
// Reading a file whole. Only a regular file is read (a link counts as the file it names): a
// directory, a device or a pipe fails as a file that cannot be read does, on every file system.
#include <filesystem>
#include <vector>

enum class FileRead { Read, Missing, Failed };

struct RegularFile {
    FileRead Result = FileRead::Failed;
    // The system's error number when the file was not read.
    int Error = 0;
    std::vector<unsigned char> Bytes;
};

// Larger files fail: the libraries the bytes go to count them in int.
RegularFile ReadRegularFile(const std::filesystem::path& name);
