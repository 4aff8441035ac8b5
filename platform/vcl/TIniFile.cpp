#include "platform/vcl/TIniFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/vcl/Exception.h"
#include "platform/vcl/FileReplacement.h"
#include "platform/win32/RegularFile.h"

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

// One line of the file: its text without the line end, where it starts and where the next begins.
struct Line {
    std::string_view text;
    std::size_t start = 0;
    std::size_t next = 0;
    bool ended = false;  // by a line feed
    bool crlf = false;   // by a carriage return before it
};

// The file's lines, read in place: a large file is scanned, never copied line by line.
class IniText {
public:
    explicit IniText(std::string_view content) : content(content) {}

    std::optional<Line> LineAt(std::size_t start) const
    {
        if (start >= content.size())
            return std::nullopt;
        const std::size_t feed = content.find('\n', start);
        const std::size_t end = feed == std::string_view::npos ? content.size() : feed;
        Line line{content.substr(start, end - start), start, end, feed != std::string_view::npos};
        if (line.ended)
            ++line.next;
        if (line.text.ends_with('\r')) {
            line.text.remove_suffix(1);
            line.crlf = true;
        }
        return line;
    }

    // The start of the first line from `start` on that holds more than blanks: blank lines are
    // neither sections nor keys, and a file may hold millions of them.
    std::optional<std::size_t> FilledLine(std::size_t start) const
    {
        for (std::size_t i = start; i < content.size(); ++i) {
            const char c = content[i];
            if (c == '\n')
                start = i + 1;
            else if (c != ' ' && c != '\t' && c != '\r')
                return start;
        }
        return std::nullopt;
    }

    std::optional<Line> LastLine() const
    {
        if (content.empty())
            return std::nullopt;
        const std::size_t feed = content.size() >= 2 ? content.rfind('\n', content.size() - 2) : std::string_view::npos;
        return LineAt(feed == std::string_view::npos ? 0 : feed + 1);
    }

    // A file whose first line ends in CR LF gets CR LF after every line added to it.
    std::string_view LineEnd() const
    {
        const auto first = LineAt(0);
        return first && first->crlf ? "\r\n" : "\n";
    }

    // The name of a section header line.
    static std::optional<std::string_view> SectionOf(const Line& line)
    {
        std::string_view text = line.text;
        if (line.start == 0 && text.starts_with(ByteOrderMark))
            text.remove_prefix(ByteOrderMark.size());
        text = Trim(text);
        if (!text.starts_with('['))
            return std::nullopt;
        const auto close = text.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        return Trim(text.substr(1, close - 1));
    }

    // The key of a key line.
    static std::optional<std::string_view> KeyOf(const Line& line)
    {
        const auto equals = line.text.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        return Trim(line.text.substr(0, equals));
    }

    struct Place {
        std::optional<Line> keyLine;
        std::optional<Line> sectionEnd;  // the line a new key of the section follows
        std::optional<Line> last;
    };

    Place Find(std::string_view section, std::string_view key) const
    {
        Place place;
        place.last = LastLine();
        bool inSection = false;
        for (auto start = FilledLine(0); start;) {
            const auto line = LineAt(*start);
            start = FilledLine(line->next);
            if (const auto name = SectionOf(*line)) {
                inSection = SameName(*name, section);
                if (inSection && !place.sectionEnd)
                    place.sectionEnd = line;
                continue;
            }
            if (!inSection)
                continue;
            if (const auto name = KeyOf(*line)) {
                if (SameName(*name, key)) {
                    place.keyLine = line;
                    return place;
                }
            }
            if (!Trim(line->text).empty())
                place.sectionEnd = line;
        }
        return place;
    }

    // The edit that sets the key to the value: rewritten in place, added at the end of its section,
    // or in a new section at the end of the file. Every other byte stays.
    Splice With(std::string_view section, std::string_view key, std::string_view value) const
    {
        const Place place = Find(section, key);
        const std::string_view end = LineEnd();
        const std::string entry = std::string(key) + "=" + std::string(value);
        Splice splice{content.size(), content.size(), {}};
        std::string& added = splice.Added;
        if (place.keyLine) {
            added.append(*KeyOf(*place.keyLine)).append("=").append(value);
            splice.At = place.keyLine->start;
            splice.Resume = splice.At + place.keyLine->text.size();
        } else if (place.sectionEnd) {
            splice.At = splice.Resume = place.sectionEnd->next;
            if (!place.sectionEnd->ended)
                added.append(end);
            added.append(entry).append(end);
        } else {
            if (place.last && !place.last->ended)
                added.append(end);
            if (place.last && !Trim(place.last->text).empty())
                added.append(end);
            added.append("[").append(section).append("]").append(end).append(entry).append(end);
        }
        return splice;
    }

private:
    std::string_view content;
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

// The files this process could not read, by their path from the root (a name read in one folder
// is not the same name in another), and why: it runs on their defaults, and none of its values goes
// over them.
std::vector<std::pair<std::filesystem::path, std::string>> UnreadFiles;

std::filesystem::path FromRoot(const std::string& name)
{
    std::error_code error;
    return std::filesystem::absolute(name, error);
}

const std::string* Unread(const std::string& name)
{
    const auto found =
        std::ranges::find(UnreadFiles, FromRoot(name), &std::pair<std::filesystem::path, std::string>::first);
    return found == UnreadFiles.end() ? nullptr : &found->second;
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

}

TIniFile::TIniFile(std::string fileName) : fileName(std::move(fileName)) {}

std::optional<std::string> TIniFile::ReadString(const std::string& section, const std::string& key) const
{
    if (Unread(fileName) != nullptr)
        return std::nullopt;
    if (!StillOnDisk(file, fileName)) {
        std::string why;
        file = ReadBetweenSaves(fileName, why);
        if (!why.empty())
            UnreadFiles.emplace_back(FromRoot(fileName), why);
    }
    if (file.Result != FileRead::Read)
        return std::nullopt;
    const auto line = IniText(file.Text()).Find(section, key).keyLine;
    if (!line)
        return std::nullopt;
    return std::string(Unquote(Trim(line->text.substr(line->text.find('=') + 1))));
}

std::string TIniFile::ReadFailure() const
{
    const std::string* why = Unread(fileName);
    return why != nullptr ? *why : "";
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    if (const std::string* why = Unread(fileName))
        throw Exception("Unable to write to " + fileName + ": it could not be read (" + *why + "), so it is left as it is");
    const std::string failure = ReplaceFile(fileName, file, [&](std::string_view content) {
        return IniText(content).With(section, key, value);
    });
    if (!failure.empty())
        throw Exception("Unable to write to " + fileName + ": " + failure);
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
