/*
 * Reads the window manager's root and window properties through Xlib. Each request runs under an
 * XErrorTrap, so a window that has vanished gives an empty or false answer instead of a reported
 * error. ReadFrameExtents, WindowManagerRuns and WindowManagerSupports all build on ListProperty.
 */
#include "platform/win32/WindowManager.h"

#include <X11/Xatom.h>

#include "platform/win32/XDisplay.h"

std::vector<unsigned long> ListProperty(Display* display, Window window, const char* name, Atom type)
{
    std::vector<unsigned long> items;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XErrorTrap trap(display);
    const Atom property = XInternAtom(display, name, False);
    // Offset and length count 32-bit units, so up to 1<<20 items are read without deleting the
    // property. Format-32 data comes back from Xlib as an array of long, which the cast relies on.
    if (XGetWindowProperty(display, window, property, 0, 1L << 20, False, type, &actualType, &format,
                           &count, &after, &data) == Success
        && actualType == type && format == 32 && data != nullptr) {
        const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    // Xlib may hand back data even when the type does not match, so it is freed whatever the
    // outcome.
    if (data != nullptr)
        XFree(data);
    // A trapped error empties the list, so a partial read never counts.
    if (trap.Failed())
        items.clear();
    return items;
}

bool ReadFrameExtents(Display* display, Window window, FrameExtents& frame)
{
    const std::vector<unsigned long> sides = ListProperty(display, window, FrameExtentsName, XA_CARDINAL);
    // The four cardinals come in the order left, right, top, bottom, the same order as the
    // FrameExtents fields.
    if (sides.size() != 4)
        return false;
    frame = {static_cast<int>(sides[0]), static_cast<int>(sides[1]), static_cast<int>(sides[2]),
        static_cast<int>(sides[3])};
    return true;
}

bool WindowManagerRuns(Display* display, Window root)
{
    const std::vector<unsigned long> check = ListProperty(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check.empty())
        return false;
    XErrorTrap trap(display);
    XWindowAttributes attributes;
    // The property can outlive the manager that set it, so the check window must still answer.
    return XGetWindowAttributes(display, check[0], &attributes) != 0 && !trap.Failed();
}

bool WindowManagerSupports(Display* display, Window root, const char* name)
{
    if (!WindowManagerRuns(display, root))
        return false;
    const Atom wanted = XInternAtom(display, name, False);
    for (const unsigned long atom : ListProperty(display, root, "_NET_SUPPORTED", XA_ATOM))
        if (atom == wanted)
            return true;
    return false;
}
