#include "platform/vcl/MachineLock.h"

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include "platform/win32/RegularFile.h"

namespace {

constexpr std::string_view Prefix = "orvik-save:";
// An abstract name fills the socket path after its leading 0 byte.
constexpr std::size_t LongestName = sizeof(sockaddr_un::sun_path) - 1;

std::string Hex(std::uint64_t value)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
    return {digits, end};
}

// FNV-1a: a file name too long for the socket is known by this digest of it. Two names that meet in
// it only wait for each other's saves.
std::uint64_t Digest(std::string_view text)
{
    std::uint64_t hash = 0xCBF29CE484222325;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3;
    return hash;
}

}

MachineLock::MachineLock(const std::filesystem::path& file)
{
    struct stat folder {};
    if (stat(FolderOf(file).c_str(), &folder) != 0)
        return;
    name = std::string(Prefix) + Hex(folder.st_dev) + ":" + Hex(folder.st_ino) + ":";
    const std::string fileName = file.filename().string();
    name += name.size() + fileName.size() <= LongestName ? fileName : Hex(Digest(fileName));
}

Lock MachineLock::TryTake()
{
    if (name.empty())
        return Lock::None;
    if (!socket.Open())
        socket = Descriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.Open())
        return Lock::None;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    name.copy(address.sun_path + 1, name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), length) == 0)
        return Lock::Taken;
    return errno == EADDRINUSE ? Lock::Held : Lock::None;
}
