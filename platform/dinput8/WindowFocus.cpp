#include "platform/dinput8/WindowFocus.h"

#include "platform/dinput8/InputEvents.h"
#include "platform/win32/WindowHandles.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <algorithm>
#include <vector>

namespace {

// Window trees are shallow; the bound only guards against a tree that changes while we walk it.
constexpr int MaxTreeDepth = 32;

bool IsInside(Window inner, Window outer)
{
    for (int depth = 0; depth < MaxTreeDepth && inner != None; ++depth) {
        if (inner == outer)
            return true;
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(fl_display, inner, &root, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree(children);
        if (parent == root)
            return outer == root;
        inner = parent;
    }
    return false;
}

// Whether the window under the pointer inside `outer` belongs to `window`: the walk down the
// windows under the pointer stops at the first window of ours.
bool PointerIsOver(HWND window, Window outer)
{
    Window current = outer;
    for (int depth = 0; depth < MaxTreeDepth; ++depth) {
        Window root = None;
        Window child = None;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int buttons = 0;
        if (!XQueryPointer(fl_display, current, &root, &child, &rootX, &rootY, &x, &y, &buttons) || child == None)
            return false;
        if (const HWND ours = TopLevelOf(child); ours != nullptr)
            return ours == window;
        current = child;
    }
    return false;
}

struct Answer {
    HWND window;
    bool focused;
    bool inside;
};

Answer AskTheServer(HWND window)
{
    const Window xid = XidOf(window);
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(fl_display, &focus, &revertTo);
    if (focus == None)
        return {window, false, false};
    if (focus == xid)
        return {window, true, false};
    const Window root = RootWindow(fl_display, fl_screen);
    // A focus that follows the pointer sits on the root of the pointer's screen.
    if (focus == PointerRoot)
        focus = root;
    if (focus != root && (TopLevelOf(focus) == window || IsInside(focus, xid)))
        return {window, true, true};
    // X sends the keys to the window under the pointer when it lies inside the focus window, and
    // they rise from there to our window, which takes them.
    return {window, IsInside(xid, focus) && PointerIsOver(window, focus), false};
}

// The server's answers since the last focus, crossing or map event of our windows: without such an
// event the answer stands, so a tick asks the server nothing.
std::vector<Answer> Answers;

void ForgetAnswersOnChange(const XEvent& event)
{
    if (event.type != KeyPress && event.type != KeyRelease && event.type != KeymapNotify)
        Answers.clear();
}

bool IsShown(HWND window)
{
    Fl_Window* ours = WindowOfHandle(window);
    return ours != nullptr && fl_display != nullptr && ours->shown();
}

Answer Current(HWND window)
{
    static const unsigned watching = WatchInputEvents(ForgetAnswersOnChange);
    (void)watching;
    CatchUpInputEvents();
    const auto known = std::find_if(Answers.begin(), Answers.end(), [window](const Answer& a) { return a.window == window; });
    if (known != Answers.end())
        return *known;
    return Answers.emplace_back(AskTheServer(window));
}

}

HWND TopLevelOf(unsigned long xWindow)
{
    Fl_Window* window = fl_find(static_cast<Window>(xWindow));
    if (window == nullptr || window->top_window() == nullptr)
        return nullptr;
    Fl_Window* top = window->top_window();
    return HandleOfXid(fl_xid(top));
}

bool IsOurTopLevel(HWND window)
{
    return window != nullptr && TopLevelOf(XidOf(window)) == window;
}

bool HasInputFocus(HWND window)
{
    return IsShown(window) && Current(window).focused;
}

bool FocusIsInside(HWND window)
{
    return IsShown(window) && Current(window).inside;
}
