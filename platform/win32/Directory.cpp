/*
 * Reports the current directory into a caller's buffer by the Windows sizing rules, and finds the
 * program's folder through the /proc/self/exe link.
 */
#include "platform/win32/Directory.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer)
{
    std::error_code error;
    const std::string path = std::filesystem::current_path(error).string();
    if (error)
        return 0;
    const DWORD length = static_cast<DWORD>(path.size());
    // For example, the path "/home" (length 5) with a buffer of 5 returns 6; a buffer of 6
    // receives the path, and 5 is returned.
    if (buffer == nullptr || bufferLength <= length)
        return length + 1;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return length;
}

std::filesystem::path ProgramDirectory()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}
