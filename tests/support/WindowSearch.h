#pragma once
// Finding a program's window with xdotool. xdotool ends at the first X error it meets, as when some
// window goes away while it walks the window tree (a program of an earlier case closing), and its
// own --sync wait ends with it; so the search is run again until it answers.
#include <string>

#include <sys/types.h>

// A shell command that prints the ids of the visible windows of process pid whose name matches the
// extended regular expression (one per line), once there is one, within thirty seconds; nothing
// when there is none. A window of the same name that another program left on the display, or still
// shows while it ends, is never taken for it. The expression must hold no single quote.
std::string FindWindowsCommand(const std::string& name, pid_t pid);
