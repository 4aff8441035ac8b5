#pragma once
// The settings file class: INI text read and written with the Windows private-profile rules.
// A missing file reads as defaults; each write rewrites an existing key in place, appends a missing
// key at the end of its section and a missing section at the end of the file, and keeps every other
// line. Section and key names compare without regard to case. Every call sees the file as it is on
// disk: the bytes last read are kept and read again, between saves (FileReplacement), when the file
// has changed since. A file that is there but cannot be read, also after waiting for a writer, reads
// as defaults for the rest of the process, which writes nothing over it: no default that stood in for
// a value is ever saved in its place. Each write replaces the file whole (FileReplacement); one that
// fails raises Exception, with the reason, and leaves the file as it was.
#include <optional>
#include <string>

#include "platform/vcl/TObject.h"
#include "platform/win32/RegularFile.h"

class TIniFile : public TObject {
public:
    explicit TIniFile(std::string fileName);

    const std::string& FileName() const { return fileName; }

    // Decimal, or hexadecimal after "0x"; anything else gives the default.
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
    // An integer; any value but 0 is true.
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
    // A decimal number with "." and an optional exponent; anything else gives the default.
    double ReadFloat(const std::string& section, const std::string& key, double defaultValue) const;
    // Why this process could not read the file, empty when it could or there is none.
    std::string ReadFailure() const;

    void WriteInteger(const std::string& section, const std::string& key, int value);
    // "1" or "0".
    void WriteBool(const std::string& section, const std::string& key, bool value);
    // The shortest general form of up to 15 significant digits: 0, 0.5, 1.25E-7.
    void WriteFloat(const std::string& section, const std::string& key, double value);

private:
    std::optional<std::string> ReadString(const std::string& section, const std::string& key) const;
    void WriteString(const std::string& section, const std::string& key, const std::string& value);

    std::string fileName;
    mutable RegularFile file;
};
