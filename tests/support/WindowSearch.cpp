#include "tests/support/WindowSearch.h"

std::string FindWindowsCommand(const std::string& name, pid_t pid)
{
    // The bound is generous: a loaded machine may take long to start a program, and the search
    // ends as soon as the window is there.
    return "timeout 30 sh -c 'until xdotool search --all --onlyvisible --pid \"$1\" --name \"$0\" 2>/dev/null | grep .; "
           "do sleep 0.05; done' '" + name + "' " + std::to_string(pid);
}
