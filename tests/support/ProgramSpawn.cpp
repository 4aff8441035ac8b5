#include "tests/support/ProgramSpawn.h"

#include <signal.h>

int SpawnProgram(pid_t& pid, const std::string& program, char* const environment[],
    const posix_spawn_file_actions_t* actions)
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const int result = posix_spawn(&pid, program.c_str(), actions, &attributes, argv, environment);
    posix_spawnattr_destroy(&attributes);
    return result;
}
