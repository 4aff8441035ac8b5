#include "engine/DebugLog.h"

#include <cstdio>
#include <cstring>
#include <ios>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/win32/RegularFile.h"

namespace DebugLog {

std::ostream* Stream = nullptr;

namespace {

constexpr const char* FileName = "korvane.log";
constexpr std::string_view Trailer = "\nEnd of Log.\n";

// The open file the stream writes to; null while the log is closed or without a file.
std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> File;
// The file as Close left it, ending in the whole trailer: which file it is and every byte of it.
// Another run truncates the same file and writes its own lines, so the bytes tell it from ours; its
// times would not, set by some file systems only when the data reaches the server.
std::optional<RegularFile> Closed;

bool StillAsClosed(const RegularFile& file)
{
    return Closed && file.Result == FileRead::Read && file.Identity.Device == Closed->Identity.Device &&
        file.Identity.Inode == Closed->Identity.Inode && file.Bytes == Closed->Bytes;
}

bool WriteAll(int descriptor, std::string_view bytes, off_t at)
{
    return pwrite(descriptor, bytes.data(), bytes.size(), at) == static_cast<ssize_t>(bytes.size());
}

}

void Open()
{
    Stream = nullptr;
    Closed.reset();
    int error = 0;
    const int descriptor = CreateRegularFile(FileName, error);
    if (descriptor >= 0)
        File = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(descriptor, std::ios::out);
    else
        std::fprintf(stderr, "orvik: running without a log: %s: %s\n", FileName, std::strerror(error));
    // Without a buffer the stream is failed from the start.
    Stream = new std::ostream(File.get());
    *Stream << "Korvane  Debug log." << '\n';
    *Stream << "2026 orvik developers" << '\n' << std::endl;
}

void Close()
{
    if (Stream == nullptr)
        return;
    *Stream << Trailer;
    if (File != nullptr && Stream->good() && File->pubsync() == 0) {
        RegularFile left = ReadRegularFile(FileName);
        const std::optional<FileIdentity> written = IdentityOf(File->fd());
        // The name may name another file by now.
        if (left.Result == FileRead::Read && written && left.Identity.Device == written->Device &&
            left.Identity.Inode == written->Inode)
            Closed = std::move(left);
    }
    delete Stream;
    Stream = nullptr;
    // Writes what the stream still holds and closes the file.
    File.reset();
}

void LineAfterClose(std::string_view text)
{
    if (!Closed)
        return;
    const int descriptor = open(FileName, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    if (StillAsClosed(ReadRegularFile(descriptor))) {
        // The line takes the trailer's place and the trailer follows it. The part past the old end
        // is written first: a write that cannot have it all (a full disk) leaves the file as it was,
        // cut back to its old length, and the old trailer is overwritten only once the room is there.
        std::string tail(text);
        tail += '\n';
        tail += Trailer;
        const auto end = static_cast<off_t>(Closed->Bytes.size());
        const off_t trailerStart = end - static_cast<off_t>(Trailer.size());
        const std::string_view past = std::string_view(tail).substr(Trailer.size());
        const bool written = WriteAll(descriptor, past, end) &&
            WriteAll(descriptor, std::string_view(tail).substr(0, Trailer.size()), trailerStart);
        if (written) {
            Closed->Bytes.resize(static_cast<std::size_t>(trailerStart));
            Closed->Bytes.insert(Closed->Bytes.end(), tail.begin(), tail.end());
        } else if (ftruncate(descriptor, end) != 0 || !WriteAll(descriptor, Trailer, trailerStart)) {
            Closed.reset();
        }
    }
    close(descriptor);
}

void Line(std::string_view text)
{
    if (Stream != nullptr)
        *Stream << text << std::endl;
}

bool Verdict(bool succeeded, std::string_view ok, std::string_view ng)
{
    Line(succeeded ? ok : ng);
    return succeeded;
}

void Hex(std::string_view label, std::uint32_t value)
{
    if (Stream != nullptr)
        *Stream << label << std::hex << value << std::endl;
}

void Dec(std::string_view label, std::int32_t value)
{
    if (Stream != nullptr)
        *Stream << label << std::dec << value << std::endl;
}

void Fixed(std::string_view label, double value)
{
    if (Stream != nullptr)
        *Stream << label << std::fixed << value << std::endl;
}

void Address(std::string_view label, const void* pointer)
{
    Hex(label, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer)));
}

}
