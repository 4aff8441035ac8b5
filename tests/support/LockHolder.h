#pragma once
// Another process that holds an exclusive lock (flock) on a file, created when missing, and never
// lets it go: from construction, once the lock is held, until destruction.
#include <filesystem>

#include <sys/types.h>

class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& name);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    pid_t pid = -1;
};
