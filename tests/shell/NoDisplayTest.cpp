// Both programs started where there is no X display to open: they say so and end with a failure,
// before they have made anything that would have to be taken down or saved.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "tests/support/ProgramSpawn.h"
#include "tests/support/ScratchDirectory.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// The exit status of the program within ten seconds; -1 when it has not ended (it is then killed).
int ExitStatus(pid_t pid)
{
    for (auto waited = 0ms; waited < 10s; waited += 20ms) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(20ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

TEST(NoDisplay, BothProgramsSayWhyAndEndWithAFailure)
{
    const struct {
        const char* program;
        const char* display;
        std::string message;
    } cases[] = {
        {"orvik", nullptr, "orvik: no X display to open: DISPLAY is not set\n"},
        {"orvikconf", nullptr, "orvikconf: no X display to open: DISPLAY is not set\n"},
        // A display number no server answers on.
        {"orvik", ":4095", "orvik: cannot open the X display :4095\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + (c.display ? std::string(" on ") + c.display : " without DISPLAY"));
        const ScratchDirectory scratch;
        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (!std::string(*variable).starts_with("DISPLAY="))
                variables.emplace_back(*variable);
        if (c.display != nullptr)
            variables.push_back(std::string("DISPLAY=") + c.display);
        variables.push_back("SDL_AUDIODRIVER=dummy");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        const int spawned = SpawnProgram(pid, std::string(ORVIK_RUN_DIR "/") + c.program, variables, &actions);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0);

        EXPECT_EQ(ExitStatus(pid), 1);
        // Sanitized, undefined behaviour in the way out would show here.
        EXPECT_EQ(scratch.Read("stderr.txt"), c.message);
        EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "orvik.ini"));
    }
}

}
