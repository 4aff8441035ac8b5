/*
 * Starts an Xvfb server as a child process, learns the display number it chose through a pipe, and
 * ends it with SIGTERM on End or destruction. The constructor leaves name empty on any failure:
 * the pipe, the spawn, a wait of ten seconds for a byte, or an answer without a newline. End
 * resets server to 0, so calling it again, as the destructor does after a test has, does nothing.
 */
#include "tests/support/PrivateDisplay.h"

#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

PrivateDisplay::PrivateDisplay(const std::string& screen, const std::vector<std::string>& options)
{
    int ready[2];
    // O_CLOEXEC keeps both ends out of Xvfb; only the dup2 copy on descriptor 3 reaches it,
    // because dup2 does not carry the close-on-exec flag over.
    if (pipe2(ready, O_CLOEXEC) != 0)
        return;
    // Xvfb writes the display's number to the descriptor once it takes clients. It must not start
    // anew when its last client leaves: a program connecting just then would be dropped.
    constexpr int numberOut = 3;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], numberOut);
    // Xvfb's output and errors go to /dev/null so they do not mix into the test's own.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> arguments = {
        "Xvfb", "-displayfd", std::to_string(numberOut), "-noreset", "-screen", "0", screen, "-nolisten", "tcp"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&server, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
        server = 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its write end, or read would never see end of file when Xvfb dies
    // without writing and the loop would sit out the poll timeout.
    close(ready[1]);

    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    char c = 0;
    // Reads one byte at a time, each waited for up to ten seconds, until a newline, end of file, a
    // timeout or a failed spawn; Xvfb writing "5\n" leaves number "5".
    while (server > 0 && poll(&wait, 1, 10000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    // Only a complete line counts, so a partial number read before a timeout leaves the name
    // empty.
    if (c == '\n' && !number.empty())
        name = ":" + number;
}

PrivateDisplay::~PrivateDisplay()
{
    End();
}

std::string PrivateDisplay::Run(const std::string& command) const
{
    std::string output;
    // DISPLAY is set as an assignment prefix on the shell command, so only that command sees it;
    // only standard output is captured, not errors.
    if (FILE* pipe = popen(("DISPLAY=" + name + " " + command).c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            output += buffer;
        pclose(pipe);
    }
    return output;
}

void PrivateDisplay::End()
{
    if (server <= 0)
        return;
    kill(server, SIGTERM);
    // Reaps the server, so End returns only once it has exited and no zombie is left.
    waitpid(server, nullptr, 0);
    server = 0;
}
