#include "platform/dinput8/InputEvents.h"

#include <FL/Fl.H>
#include <FL/x.H>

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
    HandOver(event);
    return 0;
}

// Called by Xlib with the display locked: it may only copy.
Bool CollectInputEvent(Display*, XEvent* event, XPointer collected)
{
    if (IsInputEvent(event->type))
        reinterpret_cast<std::vector<XEvent>*>(collected)->push_back(*event);
    return False;
}

}

unsigned WatchInputEvents(InputEventWatcher watcher)
{
    if (Watchers.empty())
        Fl::add_system_handler(OnDispatch, nullptr);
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
    std::vector<XEvent> queued;
    XEvent unused;
    XCheckIfEvent(fl_display, &unused, CollectInputEvent, reinterpret_cast<XPointer>(&queued));

    std::size_t known = 0;
    for (const XEvent& event : queued) {
        const auto early = std::find_if(HandedOverEarly.begin() + static_cast<std::ptrdiff_t>(known),
                                        HandedOverEarly.end(), [&event](const XEvent& e) { return Same(e, event); });
        if (early != HandedOverEarly.end()) {
            known = static_cast<std::size_t>(early - HandedOverEarly.begin()) + 1;
            continue;
        }
        HandedOverEarly.push_back(event);
        known = HandedOverEarly.size();
        HandOver(event);
    }
}
