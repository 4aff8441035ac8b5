/*
 * Creates a unique directory under the system temporary directory with mkdtemp, makes it the
 * working directory, and on destruction returns to the previous one before removing the whole
 * tree. Read and Write take names relative to it, and Write creates missing parent folders.
 */
#include "tests/support/ScratchDirectory.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

ScratchDirectory::ScratchDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "orvik-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a scratch directory");
    path = pattern;
    previous = std::filesystem::current_path();
    std::filesystem::current_path(path);
}

ScratchDirectory::~ScratchDirectory()
{
    std::error_code ignored;
    // Leaves the directory before removing it; the error_code overloads keep the destructor from
    // throwing.
    std::filesystem::current_path(previous, ignored);
    std::filesystem::remove_all(path, ignored);
}

std::string ScratchDirectory::Read(const std::filesystem::path& name) const
{
    std::ifstream in(path / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ScratchDirectory::Write(const std::filesystem::path& name, const std::string& text) const
{
    std::filesystem::create_directories((path / name).parent_path());
    std::ofstream(path / name, std::ios::binary) << text;
}
