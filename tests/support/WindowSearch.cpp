#include "tests/support/WindowSearch.h"

std::string FindWindowsCommand(const std::string& name)
{
    return "timeout 10 sh -c 'until xdotool search --onlyvisible --name \"$0\" 2>/dev/null | grep .; do sleep 0.05; "
           "done' '" + name + "'";
}
