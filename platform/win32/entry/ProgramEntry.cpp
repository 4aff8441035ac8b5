// The C entry of a program whose own entry is WinMain.
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include "platform/win32/WinMain.h"

namespace {

// A standard descriptor the program was started without would be taken by the first file or pipe
// it opens, and its messages would land there: each closed one is opened on /dev/null first.
void OpenClosedStandardDescriptors()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        // The lowest free number is this one, since those below it are open.
        if (fcntl(descriptor, F_GETFD) < 0 && errno == EBADF && open("/dev/null", O_RDWR) < 0)
            return;
    }
}

}

int main()
{
    OpenClosedStandardDescriptors();
    // A write to a pipe whose reader has gone (an error output piped to a program that has ended),
    // or past the file-size limit (ulimit -f), fails instead of ending the program half-way.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    return WinMain(nullptr, nullptr, nullptr, 1);
}
