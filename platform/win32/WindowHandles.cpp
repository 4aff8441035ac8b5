#include "platform/win32/WindowHandles.h"

#include "platform/win32/XDisplay.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <unordered_set>

namespace {

// The windows whose destruction is followed, those of them whose structure notices come only
// because we asked for them, and those of them that are gone.
std::unordered_set<Window> Followed;
std::unordered_set<Window> AskedFor;
std::unordered_set<Window> Gone;

bool IsStructureNotice(int type)
{
    switch (type) {
    case DestroyNotify:
    case ConfigureNotify:
    case MapNotify:
    case UnmapNotify:
    case ReparentNotify:
    case GravityNotify:
    case CirculateNotify:
        return true;
    default:
        return false;
    }
}

void NoteDestruction(const XEvent& event)
{
    if (event.type == DestroyNotify && Followed.contains(event.xdestroywindow.window))
        Gone.insert(event.xdestroywindow.window);
}

// The notices we asked for are ours alone. The toolkit takes the destruction of a window it does
// not know for a sign that the input method has gone, and opens it again: some 10 ms each time.
int OnDispatch(void* raw, void*)
{
    const XEvent& event = *static_cast<const XEvent*>(raw);
    NoteDestruction(event);
    return IsStructureNotice(event.type) && AskedFor.contains(event.xany.window) ? 1 : 0;
}

// Called by Xlib with the display locked: it may only look.
Bool NoteQueuedDestruction(Display*, XEvent* event, XPointer)
{
    NoteDestruction(*event);
    return False;
}

// The toolkit's loop has dispatched some of the server's notices already; after a round trip the
// rest of those sent so far wait in the queue, where a predicate that never matches sees them all
// and takes none out.
void CatchUp(Display* display)
{
    XSync(display, False);
    XEvent unused;
    XCheckIfEvent(display, &unused, NoteQueuedDestruction, nullptr);
}

// Structure events bring the window's destruction. Selecting them sets our own client's mask on
// the window, which no other client sees; ours is widened, not replaced, so the toolkit's windows
// keep what it selected. A window that is gone already fails the requests.
void Follow(Display* display, Window window)
{
    if (Followed.empty())
        Fl::add_system_handler(OnDispatch, nullptr);
    Followed.insert(window);
    XErrorTrap trap(display);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) != 0
        && (attributes.your_event_mask & StructureNotifyMask) == 0) {
        AskedFor.insert(window);
        XSelectInput(display, window, attributes.your_event_mask | StructureNotifyMask);
    }
    if (trap.Failed())
        Gone.insert(window);
}

}

HWND HandleOfWindow(Fl_Window& window)
{
    if (!window.shown())
        window.show();
    return HandleOfXid(fl_xid(&window));
}

Fl_Window* WindowOfHandle(HWND handle)
{
    if (handle == nullptr)
        return nullptr;
    return fl_find(XidOf(handle));
}

unsigned long XidOf(HWND handle)
{
    return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(handle));
}

HWND HandleOfXid(unsigned long xid)
{
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(xid));
}

bool HandleLives(HWND handle)
{
    Display* display = SharedDisplay();
    const Window window = XidOf(handle);
    if (display == nullptr || window == None)
        return false;
    if (!Followed.contains(window))
        Follow(display, window);
    CatchUp(display);
    return !Gone.contains(window);
}
