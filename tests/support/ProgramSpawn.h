#pragma once
// Starts and ends a program of the build the way a terminal does. It starts with SIGINT, SIGTERM,
// SIGHUP, SIGPIPE and SIGXFSZ at their defaults, even when the test itself was started with them
// ignored (as a shell's background job is, or one started by nohup).
#include <chrono>
#include <string>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>

// posix_spawn's result: 0 when the program was started into pid.
int SpawnProgram(pid_t& pid, const std::string& program, char* const environment[],
    const posix_spawn_file_actions_t* actions = nullptr);

// A signal that ends a program started from a terminal: Ctrl+C, kill's default, and the terminal
// closing, which hangs up its foreground job twice (the system and then the shell send SIGHUP).
struct StopSignal {
    int signal;
    int times;
};
inline constexpr StopSignal StopSignals[] = {{SIGINT, 1}, {SIGTERM, 1}, {SIGHUP, 2}};

// Sends the signal as often as the terminal does, each after the program has had time to handle
// the one before; false when one could not be sent or there is no program (pid not above 0).
bool SendStopSignal(pid_t pid, const StopSignal& stop);

// The same with the environment as "NAME=value" texts.
int SpawnProgram(pid_t& pid, const std::string& program, std::vector<std::string> environment,
    const posix_spawn_file_actions_t* actions = nullptr);

// Ends a process the test started (SIGTERM, then SIGKILL once the time is up) and waits for it;
// pid is 0 afterwards. Its exit status, or -1 when it did not exit in time, was ended by a signal,
// or there was none (pid not above 0).
int EndProgram(pid_t& pid, std::chrono::milliseconds within);

// This process's environment with each of the given "NAME=value" variables in place of its own.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& variables);
