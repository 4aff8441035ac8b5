/*
 * Spawns test programs with posix_spawn, signals them and reaps them. Both SpawnProgram overloads
 * end in the char* one, which resets terminal signals to their defaults in the child;
 * EnvironmentWith builds the vector the second overload takes, and EndProgram or SendStopSignal
 * act on the pid it filled.
 */
#include "tests/support/ProgramSpawn.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <signal.h>
#include <sys/wait.h>

#include "tests/support/Eventually.h"

extern char** environ;

int SpawnProgram(pid_t& pid, const std::string& program, char* const environment[],
    const posix_spawn_file_actions_t* actions)
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored signal dispositions survive exec, so these five are listed to be reset to SIG_DFL;
    // the list takes effect only together with the POSIX_SPAWN_SETSIGDEF flag set below.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // argv holds only the program itself; posix_spawn, unlike posix_spawnp, does not search PATH,
    // so program must be a path.
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const int result = posix_spawn(&pid, program.c_str(), actions, &attributes, argv, environment);
    posix_spawnattr_destroy(&attributes);
    return result;
}

bool SendStopSignal(pid_t pid, const StopSignal& stop)
{
    // No program to signal: kill() would take 0 or -1 for the test's own process group or for every
    // process it may signal.
    if (pid <= 0)
        return false;
    // For SIGHUP with times 2, the second signal follows the first after a 100 ms pause.
    for (int time = 0; time < stop.times; ++time) {
        if (time > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (kill(pid, stop.signal) != 0)
            return false;
    }
    return true;
}

int SpawnProgram(pid_t& pid, const std::string& program, std::vector<std::string> environment,
    const posix_spawn_file_actions_t* actions)
{
    std::vector<char*> pointers;
    for (std::string& variable : environment)
        pointers.push_back(variable.data());
    pointers.push_back(nullptr);
    return SpawnProgram(pid, program, pointers.data(), actions);
}

int EndProgram(pid_t& pid, std::chrono::milliseconds within)
{
    if (pid <= 0)
        return -1;
    kill(pid, SIGTERM);
    int status = -1;
    // Only a reap of this very pid counts, and it leaves the exit status in status.
    const bool ended = Eventually(within, [&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        kill(pid, SIGKILL);
        // After SIGKILL a blocking waitpid reaps the process, so no zombie stays behind.
        waitpid(pid, nullptr, 0);
    }
    pid = 0;
    // Parsed as (ended && WIFEXITED(status)) ? WEXITSTATUS(status) : -1, so a process killed by a
    // signal also gives -1.
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& variables)
{
    // The name keeps its '=' so "PATH=" never matches "PATHEXT=..."; a text with no '=' gets npos
    // + 1, which is 0, and so an empty name.
    const auto nameOf = [](const std::string& variable) { return variable.substr(0, variable.find('=') + 1); };
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string own(*variable);
        const bool replaced = std::any_of(variables.begin(), variables.end(),
            [&](const std::string& given) { return nameOf(given) == nameOf(own); });
        if (!replaced)
            environment.push_back(own);
    }
    // The given variables come after every own one that survived.
    environment.insert(environment.end(), variables.begin(), variables.end());
    return environment;
}
