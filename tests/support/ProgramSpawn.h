#pragma once
// Starts a program of the build the way a terminal does: SIGINT and SIGTERM at their defaults,
// even when the test itself was started with them ignored (as a shell's background job is).
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/types.h>

// posix_spawn's result: 0 when the program was started into pid.
int SpawnProgram(pid_t& pid, const std::string& program, char* const environment[],
    const posix_spawn_file_actions_t* actions = nullptr);

// The same with the environment as "NAME=value" texts.
int SpawnProgram(pid_t& pid, const std::string& program, std::vector<std::string> environment,
    const posix_spawn_file_actions_t* actions = nullptr);

// This process's environment with each of the given "NAME=value" variables in place of its own.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& variables);
