#pragma once
// This machine's lock on one file. Every program of the machine that saves the file, or reads it
// between saves, holds it while it does, whatever the file system and whoever the user: an abstract
// Unix socket name, bound while held and keyed by the file's folder (device and inode) and name, so
// that every path to the file meets the same lock. The kernel lets go of it when its holder's socket
// closes, however the holder ends; a stopped holder keeps it. Nothing of it lives on the file's mount,
// and there is nothing to clean up or to plant. Programs in another network namespace (another
// machine, a container) do not meet it.
#include <filesystem>
#include <string>

#include "platform/win32/Descriptor.h"

enum class Lock { Taken, Held, None };

class MachineLock {
public:
    // The lock on the file at the name, whose links the caller has followed.
    explicit MachineLock(const std::filesystem::path& file);

    // Taken, Held by another process, or None where the machine offers no such lock (the folder is
    // gone, no socket can be made): the caller then goes on without it.
    Lock TryTake();

private:
    std::string name;  // empty without a folder
    Descriptor socket;
};
