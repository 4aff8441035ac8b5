/*
 * Forks a child that opens and locks the file. The child reports success by writing one byte on a
 * pipe, then pauses until it is killed.
 */
#include "tests/support/LockHolder.h"

#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

LockHolder::LockHolder(const std::filesystem::path& name)
{
    int ready[2];
    if (pipe(ready) != 0)
        throw std::runtime_error("no pipe for the lock holder");
    pid = fork();
    if (pid == 0) {
        close(ready[0]);
        const int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (descriptor < 0 || flock(descriptor, LOCK_EX) != 0 || write(ready[1], "", 1) != 1)
            _exit(1);
        for (;;)
            pause();
    }
    // The parent's write end is closed, so read returns 0 rather than blocking when the child
    // exits without writing.
    close(ready[1]);
    char byte = 0;
    const bool held = pid > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (!held) {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        throw std::runtime_error("the lock holder did not take the lock on " + name.string());
    }
}

LockHolder::~LockHolder()
{
    if (pid > 0) {
        // Killing the child closes its descriptor, which releases the lock.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}
