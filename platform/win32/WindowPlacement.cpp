#include "platform/win32/WindowPlacement.h"

#include "platform/win32/WindowHandles.h"
#include "platform/win32/WindowManager.h"
#include "platform/win32/XDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <vector>

namespace {

// Bottom to top, as the display stacks them.
std::vector<Window> TopLevelWindows(Display* display)
{
    const Window root = DefaultRootWindow(display);
    std::vector<Window> windows;
    if (WindowManagerRuns(display, root)) {
        std::vector<unsigned long> clients = ListProperty(display, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
        if (clients.empty())
            clients = ListProperty(display, root, "_NET_CLIENT_LIST", XA_WINDOW);
        if (!clients.empty())
            return {clients.begin(), clients.end()};
    }
    Window rootReturn = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) != 0 && children != nullptr)
        windows.assign(children, children + count);
    if (children != nullptr)
        XFree(children);
    return windows;
}

bool ReadAttributes(Display* display, Window window, XWindowAttributes& attributes)
{
    if (window == None)
        return false;
    XErrorTrap trap(display);
    const Status status = XGetWindowAttributes(display, window, &attributes);
    return status != 0 && !trap.Failed();
}

bool Iconic(Display* display, Window window)
{
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const std::vector<unsigned long> state = ListProperty(display, window, "WM_STATE", wmState);
    return !state.empty() && state[0] == IconicState;
}

bool ReadRootRect(Display* display, Window window, RECT& rect)
{
    XWindowAttributes attributes;
    if (!ReadAttributes(display, window, attributes))
        return false;
    XErrorTrap trap(display);
    int x = 0;
    int y = 0;
    Window child = None;
    if (!XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child) || trap.Failed())
        return false;
    rect = {x, y, x + attributes.width, y + attributes.height};
    return true;
}

}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM value)
{
    Display* display = SharedDisplay();
    if (display == nullptr || callback == nullptr)
        return FALSE;
    const std::vector<Window> windows = TopLevelWindows(display);
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        const HWND handle = HandleOfXid(*window);
        // The handle of a window destroyed since we met it is spent, whatever now has its id.
        if (!HandleLives(handle))
            continue;
        if (!callback(handle, value))
            return FALSE;
    }
    return TRUE;
}

BOOL IsWindow(HWND handle)
{
    return HandleLives(handle) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND handle)
{
    Display* display = SharedDisplay();
    XWindowAttributes attributes;
    if (display == nullptr || !HandleLives(handle) || !ReadAttributes(display, XidOf(handle), attributes))
        return FALSE;
    return attributes.map_state == IsViewable ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND handle, WINDOWPLACEMENT* placement)
{
    Display* display = SharedDisplay();
    if (display == nullptr || placement == nullptr || placement->length != sizeof(WINDOWPLACEMENT)
        || !HandleLives(handle))
        return FALSE;
    RECT rect;
    if (!ReadRootRect(display, XidOf(handle), rect))
        return FALSE;
    placement->flags = 0;
    placement->showCmd = Iconic(display, XidOf(handle)) ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    placement->rcNormalPosition = rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND handle, const WINDOWPLACEMENT* placement)
{
    Display* display = SharedDisplay();
    if (display == nullptr || placement == nullptr || placement->length != sizeof(WINDOWPLACEMENT)
        || !HandleLives(handle))
        return FALSE;
    const Window window = XidOf(handle);
    const RECT& wanted = placement->rcNormalPosition;
    const int width = wanted.right - wanted.left;
    const int height = wanted.bottom - wanted.top;
    if (width <= 0 || height <= 0)
        return FALSE;
    RECT current;
    if (!ReadRootRect(display, window, current))
        return FALSE;
    // An unmoved window gets no request, so a window manager's frame never shifts it.
    if (current.left == wanted.left && current.top == wanted.top && current.right == wanted.right
        && current.bottom == wanted.bottom)
        return TRUE;

    // The client area lies inside the window's own border, whose width the window manager may
    // have taken away when it framed the window.
    XWindowAttributes attributes;
    const int border = ReadAttributes(display, window, attributes) ? attributes.border_width : 0;
    const Window root = DefaultRootWindow(display);
    XErrorTrap trap(display);
    if (WindowManagerSupports(display, root, "_NET_MOVERESIZE_WINDOW")) {
        // North-west gravity places the frame's outer corner, and the client area lies inside it
        // by the sides the window manager names: the client comes to its pixel, whatever border
        // width it had before it was framed. Static gravity would measure from the outside of that
        // former border, which can no longer be read (a 1-pixel border crept a pixel each time);
        // it is left for a window manager that names no sides.
        FrameExtents frame;
        const bool named = ReadFrameExtents(display, window, frame);
        constexpr long PositionAndSize = 0xF << 8;
        constexpr long FromPager = 2L << 12;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "_NET_MOVERESIZE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (named ? NorthWestGravity : StaticGravity) | PositionAndSize | FromPager;
        event.xclient.data.l[1] = wanted.left - frame.left - border;
        event.xclient.data.l[2] = wanted.top - frame.top - border;
        event.xclient.data.l[3] = width;
        event.xclient.data.l[4] = height;
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        // Without a window manager a top-level window is placed on the root by its outer border.
        XMoveResizeWindow(display, window, wanted.left - border, wanted.top - border,
                          static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    }
    return trap.Failed() ? FALSE : TRUE;
}
