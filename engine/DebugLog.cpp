#include "engine/DebugLog.h"

#include <cstdio>
#include <cstring>
#include <ios>
#include <memory>

#include <ext/stdio_filebuf.h>

#include "platform/win32/RegularFile.h"

namespace DebugLog {

std::ostream* Stream = nullptr;

namespace {

constexpr const char* FileName = "korvane.log";

// The open file the stream writes to; null while the log is closed or without a file.
std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> File;

}

void Open()
{
    Stream = nullptr;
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
    *Stream << "\nEnd of Log.\n";
    delete Stream;
    Stream = nullptr;
    // Writes what the stream still holds and closes the file.
    File.reset();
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
