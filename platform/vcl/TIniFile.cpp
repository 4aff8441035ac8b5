#include "platform/vcl/TIniFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/vcl/Exception.h"

namespace {

constexpr std::string_view Blanks = " \t\r";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(Blanks);
    return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// The file as lines without their ends, remembering whether they ended in CR LF.
struct IniText {
    std::vector<std::string> lines;
    bool crlf = false;

    static IniText Parse(const std::string& content)
    {
        IniText text;
        std::size_t start = 0;
        while (start < content.size()) {
            std::size_t end = content.find('\n', start);
            if (end == std::string::npos)
                end = content.size();
            std::string line = content.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
                text.crlf = text.crlf || text.lines.empty();
            }
            text.lines.push_back(std::move(line));
            start = end + 1;
        }
        return text;
    }

    std::string Join() const
    {
        std::string content;
        for (const std::string& line : lines)
            content += line + (crlf ? "\r\n" : "\n");
        return content;
    }

    // The name of a section header line.
    std::optional<std::string_view> SectionOf(std::size_t index) const
    {
        std::string_view line = lines[index];
        if (index == 0 && line.starts_with(ByteOrderMark))
            line.remove_prefix(ByteOrderMark.size());
        line = Trim(line);
        if (!line.starts_with('['))
            return std::nullopt;
        const auto close = line.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        return Trim(line.substr(1, close - 1));
    }

    // The key of a key line.
    std::optional<std::string_view> KeyOf(std::size_t index) const
    {
        const std::string_view line = lines[index];
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        return Trim(line.substr(0, equals));
    }

    struct Place {
        std::optional<std::size_t> keyLine;
        std::optional<std::size_t> sectionEnd;  // where a new key of the section goes
    };

    Place Find(std::string_view section, std::string_view key) const
    {
        Place place;
        bool inSection = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (const auto name = SectionOf(i)) {
                inSection = SameName(*name, section);
                if (inSection && !place.sectionEnd)
                    place.sectionEnd = i + 1;
                continue;
            }
            if (!inSection)
                continue;
            if (const auto name = KeyOf(i)) {
                if (SameName(*name, key)) {
                    place.keyLine = i;
                    return place;
                }
            }
            if (!Trim(lines[i]).empty())
                place.sectionEnd = i + 1;
        }
        return place;
    }
};

// Private-profile values lose one pair of enclosing quotes.
std::string_view Unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::optional<int> ParseInteger(std::string_view text)
{
    if (text.starts_with("0x") || text.starts_with("0X")) {
        const std::string_view digits = text.substr(2);
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
            return std::nullopt;
        return static_cast<int>(value);
    }
    if (text.starts_with("+-"))
        return std::nullopt;
    if (text.starts_with('+'))
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> ParseFloat(std::string_view text)
{
    if (text.starts_with("+-"))
        return std::nullopt;
    if (text.starts_with('+'))
        text.remove_prefix(1);
    // Only plain decimal notation: no "inf", "nan" or hexadecimal.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
        std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string FormatFloat(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    // The class library writes exponents as E-7, E20.
    if (const auto e = text.find('e'); e != std::string::npos) {
        std::string exponent = text.substr(e + 1);
        const bool negative = exponent.front() == '-';
        exponent.erase(0, exponent.find_first_not_of("+-0"));
        text = text.substr(0, e) + "E" + (negative ? "-" : "") + (exponent.empty() ? "0" : exponent);
    }
    return text;
}

enum class FileState { Missing, Read, Unreadable };

FileState ReadFile(const std::string& fileName, std::string& content)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        struct stat status {};
        return stat(fileName.c_str(), &status) != 0 && errno == ENOENT ? FileState::Missing : FileState::Unreadable;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return FileState::Unreadable;
    content = text.str();
    return FileState::Read;
}

bool WriteAll(int descriptor, const std::string& content)
{
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = write(descriptor, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes a temporary file beside the target and renames it over the target, so that a reader
// sees the old file or the new one, never a part of it.
bool ReplaceFile(const std::string& fileName, const std::string& content)
{
    std::string temporary = fileName + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        return false;
    struct stat status {};
    const mode_t mode = stat(fileName.c_str(), &status) == 0 ? status.st_mode & 07777 : 0644;
    const bool written = WriteAll(descriptor, content) && fchmod(descriptor, mode) == 0 && fsync(descriptor) == 0;
    const bool closed = close(descriptor) == 0;
    if (written && closed && rename(temporary.c_str(), fileName.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

}

TIniFile::TIniFile(std::string fileName) : fileName(std::move(fileName)) {}

std::optional<std::string> TIniFile::ReadString(const std::string& section, const std::string& key) const
{
    std::string content;
    if (ReadFile(fileName, content) != FileState::Read)
        return std::nullopt;
    const IniText text = IniText::Parse(content);
    const auto place = text.Find(section, key);
    if (!place.keyLine)
        return std::nullopt;
    const std::string_view line = text.lines[*place.keyLine];
    return std::string(Unquote(Trim(line.substr(line.find('=') + 1))));
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    std::string content;
    if (ReadFile(fileName, content) == FileState::Unreadable)
        throw Exception("Unable to write to " + fileName);
    IniText text = IniText::Parse(content);
    const auto place = text.Find(section, key);
    if (place.keyLine) {
        std::string& line = text.lines[*place.keyLine];
        line = std::string(*text.KeyOf(*place.keyLine)) + "=" + value;
    } else if (place.sectionEnd) {
        text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(*place.sectionEnd), key + "=" + value);
    } else {
        if (!text.lines.empty() && !Trim(text.lines.back()).empty())
            text.lines.emplace_back();
        text.lines.push_back("[" + section + "]");
        text.lines.push_back(key + "=" + value);
    }
    if (!ReplaceFile(fileName, text.Join()))
        throw Exception("Unable to write to " + fileName);
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const
{
    const auto text = ReadString(section, key);
    if (!text)
        return defaultValue;
    return ParseInteger(*text).value_or(defaultValue);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double defaultValue) const
{
    const auto text = ReadString(section, key);
    if (!text)
        return defaultValue;
    return ParseFloat(*text).value_or(defaultValue);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(const std::string& section, const std::string& key, double value)
{
    WriteString(section, key, FormatFloat(value));
}
