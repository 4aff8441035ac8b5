#pragma once
// Finding a program's window with xdotool. xdotool ends at the first X error it meets, as when some
// window goes away while it walks the window tree (a program of an earlier case closing), and its
// own --sync wait ends with it; so the search is run again until it answers.
#include <string>

// A shell command that prints the ids of the visible windows whose name matches the extended regular
// expression (one per line), once there is one, within ten seconds; nothing when there is none.
// The expression must hold no single quote.
std::string FindWindowsCommand(const std::string& name);
