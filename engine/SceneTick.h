#pragma once
// One tick of the scene machine as the main window runs it, shared with the headless runner.
#include <functional>

// Creates a pending scene, reads the input through readInput, runs the scene's update, collision and
// post-update passes (and draws it on a drawn tick), settles a requested change, and deletes the
// scene when a change is pending or the run stops. Returns whether the run goes on: the quit bit
// of this tick's mask stops it.
bool RunSceneTick(bool drawn, bool running, const std::function<void()>& readInput);
