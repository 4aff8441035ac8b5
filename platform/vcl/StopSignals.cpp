#include "platform/vcl/StopSignals.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>

#include <FL/Fl.H>
#include <fcntl.h>
#include <unistd.h>

namespace StopSignals {

namespace {

int readEnd = -1;
int writeEnd = -1;
volatile std::sig_atomic_t received = 0;
std::function<void()> onStop;

void Caught(int)
{
    const int savedErrno = errno;
    received = 1;
    const char byte = 0;
    // A full pipe already holds a stop that the loop has yet to see.
    [[maybe_unused]] const ssize_t written = write(writeEnd, &byte, 1);
    errno = savedErrno;
}

void Readable(int fd, void*)
{
    char bytes[16];
    bool caught = false;
    while (read(fd, bytes, sizeof bytes) > 0)
        caught = true;
    if (caught && onStop)
        onStop();
}

}

void Catch()
{
    if (readEnd >= 0)
        return;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr,
                     "%s: cannot catch SIGINT, SIGTERM and SIGHUP (%s): they end the program without its "
                     "shut-down\n",
                     program_invocation_short_name, std::strerror(errno));
        return;
    }
    readEnd = ends[0];
    writeEnd = ends[1];
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous = {};
        if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = Caught;
        // The system and the shell both hang up a terminal's foreground job: its second SIGHUP must
        // not cut the shut-down the first one started.
        action.sa_flags = SA_RESTART | (signal == SIGHUP ? 0 : SA_RESETHAND);
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

void Watch(std::function<void()> stop)
{
    if (readEnd < 0)
        return;
    onStop = std::move(stop);
    Fl::add_fd(readEnd, FL_READ, Readable);
}

bool Received()
{
    return received != 0;
}

void Unwatch()
{
    if (readEnd < 0)
        return;
    Fl::remove_fd(readEnd);
    onStop = nullptr;
}

}
