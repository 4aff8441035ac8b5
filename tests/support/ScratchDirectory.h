#pragma once
// A fresh working directory for one test: created empty, entered, and left and removed at the end.
#include <filesystem>
#include <string>

class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::string Read(const std::filesystem::path& name) const;
    void Write(const std::filesystem::path& name, const std::string& text) const;

private:
    std::filesystem::path path;
    std::filesystem::path previous;
};
