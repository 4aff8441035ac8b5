#pragma once
// Replacing a file whole. The new content goes to a temporary file beside the file (beside the file
// a link names, so the link stays), which then takes the file's place: a reader sees the old file
// or the new one, never a part. The temporary file has one fixed name, locked while a save uses it:
// a save that was killed leaves at most that one, and the next save takes it over.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// The file's owner and mode are kept; a new file gets 0644 less the umask. A file that is not a
// regular file, or that its mode or the system does not let us write, is not replaced. Returns 0,
// or the system's error number with the file as it was.
int ReplaceFile(const std::filesystem::path& name, const std::function<std::string(std::string_view)>& edit);
