#include "engine/DebugLog.h"

#include <cstdio>
#include <cstring>
#include <ios>
#include <memory>
#include <optional>
#include <string>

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
// The file as Close left it, ending in the whole trailer.
std::optional<FileIdentity> Closed;

// Its times are left out: some file systems set them only when the written data reaches the
// server, which may be at the close.
bool StillAsClosed(const std::optional<FileIdentity>& file)
{
    return Closed && file && file->Device == Closed->Device && file->Inode == Closed->Inode &&
        file->Size == Closed->Size;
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
    if (File != nullptr && Stream->good() && File->pubsync() == 0)
        Closed = IdentityOf(File->fd());
    delete Stream;
    Stream = nullptr;
    // Writes what the stream still holds and closes the file.
    File.reset();
}

void LineAfterClose(std::string_view text)
{
    if (!StillAsClosed(IdentityOf(FileName)))
        return;
    const int descriptor = open(FileName, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    std::string tail(text);
    tail += '\n';
    tail += Trailer;
    const off_t trailerStart = Closed->Size - static_cast<off_t>(Trailer.size());
    const bool written = StillAsClosed(IdentityOf(descriptor)) &&
        pwrite(descriptor, tail.data(), tail.size(), trailerStart) == static_cast<ssize_t>(tail.size());
    Closed = written ? IdentityOf(descriptor) : std::nullopt;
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
