#pragma once
// SIGINT, SIGTERM and SIGHUP as events of the message loop. The handler only writes a byte to a pipe
// that the loop watches, so the program ends through its own shut-down, on its own thread.
#include <functional>

namespace StopSignals {

// Catches the three signals from now on, except one the program was started with ignored (as a
// shell does for its background jobs, and nohup for SIGHUP). A second SIGINT or SIGTERM ends the
// program at once; SIGHUP stays caught, since closing a terminal sends its job more than one.
void Catch();
// While watched, the loop calls stop for the signals caught, also for those caught before.
void Watch(std::function<void()> stop);
void Unwatch();
// Whether one of them has been caught, also one the loop has yet to see.
bool Received();

}
