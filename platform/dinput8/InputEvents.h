#pragma once
// The X events the input devices follow (keys, the key map, focus, pointer crossings, map state),
// each handed once to every watcher: when the toolkit dispatches it, or earlier, by a catch-up
// that looks into the connection without waiting for the server. A held key's repeat never hands
// over a release: the server is asked to repeat with presses alone, and a release and press pair
// that a server sends instead is left out whole.
#include <X11/Xlib.h>

#include <functional>

using InputEventWatcher = std::function<void(const XEvent&)>;

// The ticket names the watcher for Unwatch.
unsigned WatchInputEvents(InputEventWatcher watcher);
void UnwatchInputEvents(unsigned ticket);

// Hands over the events that have reached the connection but that the toolkit has not dispatched
// yet, so that a read between two dispatches sees them. No round trip to the server.
void CatchUpInputEvents();
