#include "platform/dinput8/InputEvents.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/XKBlib.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

namespace {

bool IsInputEvent(int type)
{
    switch (type) {
    case KeyPress:
    case KeyRelease:
    case KeymapNotify:
    case FocusIn:
    case FocusOut:
    case EnterNotify:
    case LeaveNotify:
    case MapNotify:
    case UnmapNotify:
    case DestroyNotify:
    case ReparentNotify:
        return true;
    default:
        return false;
    }
}

// Without detectable auto-repeat the server repeats a held key as a release directly followed by a
// press of the same key with the same time. The toolkit makes the same test on each release it
// dispatches and then takes the press out of the queue itself, undispatched: such a pair changes
// nothing, and neither half is handed over.
bool IsRepeatPair(const XEvent& release, const XEvent& next)
{
    return release.type == KeyRelease && next.type == KeyPress && next.xkey.keycode == release.xkey.keycode &&
           next.xkey.time == release.xkey.time;
}

bool RepeatFollows(const XEvent& release)
{
    if (release.type != KeyRelease || XPending(fl_display) == 0)
        return false;
    XEvent next;
    XPeekEvent(fl_display, &next);
    return IsRepeatPair(release, next);
}

// Both copies come from the same element of Xlib's queue, so their bytes are equal.
bool Same(const XEvent& a, const XEvent& b)
{
    return std::memcmp(&a, &b, sizeof(XEvent)) == 0;
}

std::vector<std::pair<unsigned, InputEventWatcher>> Watchers;
unsigned LastTicket = 0;

// Events a catch-up handed over that the toolkit has not dispatched yet, in queue order.
std::deque<XEvent> HandedOverEarly;

void HandOver(const XEvent& event)
{
    for (std::size_t i = 0; i < Watchers.size(); ++i)
        Watchers[i].second(event);
}

int OnDispatch(void* raw, void*)
{
    const XEvent& event = *static_cast<const XEvent*>(raw);
    if (!IsInputEvent(event.type))
        return 0;
    const auto early = std::find_if(HandedOverEarly.begin(), HandedOverEarly.end(),
                                    [&event](const XEvent& e) { return Same(e, event); });
    if (early != HandedOverEarly.end()) {
        // Entries before it left the queue without a dispatch; they were handed over all the same.
        HandedOverEarly.erase(HandedOverEarly.begin(), early + 1);
        return 0;
    }
    HandedOverEarly.clear();
    if (!RepeatFollows(event))
        HandOver(event);
    return 0;
}

struct QueuedInputEvent {
    XEvent event;
    bool repeat;
};

struct QueueWalk {
    std::vector<QueuedInputEvent> input;
    // Whether the event visited last is input.back(), for the test of a repeat pair.
    bool lastWasInput = false;
};

// Called by Xlib with the display locked: it may only copy.
Bool CollectInputEvent(Display*, XEvent* event, XPointer raw)
{
    QueueWalk& walk = *reinterpret_cast<QueueWalk*>(raw);
    const bool input = IsInputEvent(event->type);
    if (input) {
        const bool repeat = walk.lastWasInput && IsRepeatPair(walk.input.back().event, *event);
        if (repeat)
            walk.input.back().repeat = true;
        walk.input.push_back({*event, repeat});
    }
    walk.lastWasInput = input;
    return False;
}

}

unsigned WatchInputEvents(InputEventWatcher watcher)
{
    if (Watchers.empty()) {
        Fl::add_system_handler(OnDispatch, nullptr);
        // Asks the server to repeat a held key as presses alone, so that no release of a held key
        // is ever handed over, whoever reads the connection first. The toolkit dispatches either
        // form of the repeat as the same key-down events; a server without it sends the pairs.
        if (fl_display != nullptr)
            XkbSetDetectableAutoRepeat(fl_display, True, nullptr);
    }
    Watchers.emplace_back(++LastTicket, std::move(watcher));
    return LastTicket;
}

void UnwatchInputEvents(unsigned ticket)
{
    std::erase_if(Watchers, [ticket](const auto& entry) { return entry.first == ticket; });
    if (Watchers.empty()) {
        Fl::remove_system_handler(OnDispatch);
        HandedOverEarly.clear();
    }
}

void CatchUpInputEvents()
{
    if (fl_display == nullptr || Watchers.empty())
        return;
    // A predicate that never matches walks the queue, reads what the socket holds without
    // blocking and flushes the output, and takes nothing out of the queue.
    QueueWalk walk;
    XEvent unused;
    XCheckIfEvent(fl_display, &unused, CollectInputEvent, reinterpret_cast<XPointer>(&walk));

    std::size_t known = 0;
    for (const QueuedInputEvent& queued : walk.input) {
        const XEvent& event = queued.event;
        const auto early = std::find_if(HandedOverEarly.begin() + static_cast<std::ptrdiff_t>(known),
                                        HandedOverEarly.end(), [&event](const XEvent& e) { return Same(e, event); });
        if (early != HandedOverEarly.end()) {
            known = static_cast<std::size_t>(early - HandedOverEarly.begin()) + 1;
            continue;
        }
        HandedOverEarly.push_back(event);
        known = HandedOverEarly.size();
        if (!queued.repeat)
            HandOver(event);
    }
}
