#include "engine/DebugLog.h"

#include <ios>
#include <ostream>

namespace DebugLog {

std::ofstream* Stream = nullptr;

void Open()
{
    Stream = nullptr;
    // A file that cannot be opened leaves the stream failed: every later insertion is dropped.
    Stream = new std::ofstream("korvane.log", std::ios::out);
    *Stream << "Korvane  Debug log." << '\n';
    *Stream << "2026 orvik developers" << '\n' << std::endl;
}

void Close()
{
    if (Stream == nullptr)
        return;
    *Stream << "\nEnd of Log.\n";
    Stream->close();
    delete Stream;
    Stream = nullptr;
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
