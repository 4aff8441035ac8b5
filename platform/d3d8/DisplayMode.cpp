/*
 * Reads the current desktop size and depth from the toolkit's X display. The refresh rate comes
 * through the RandR extension when the server has it.
 */
#include "platform/d3d8/DisplayMode.h"

#include "platform/win32/XDisplay.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/extensions/Xrandr.h>

bool CurrentDisplayMode(D3DDISPLAYMODE& mode)
{
    mode = D3DDISPLAYMODE{};
    if (SharedDisplay() == nullptr)
        return false;
    const Window root = RootWindow(fl_display, fl_screen);
    mode.Width = static_cast<UINT>(DisplayWidth(fl_display, fl_screen));
    mode.Height = static_cast<UINT>(DisplayHeight(fl_display, fl_screen));
    const int depth = DefaultDepth(fl_display, fl_screen);
    // Any depth but 16, such as 24 or 32, reports X8R8G8B8. Without RandR the refresh rate stays
    // 0.
    mode.Format = depth == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    int eventBase = 0;
    int errorBase = 0;
    if (XRRQueryExtension(fl_display, &eventBase, &errorBase)) {
        if (XRRScreenConfiguration* config = XRRGetScreenInfo(fl_display, root)) {
            mode.RefreshRate = static_cast<UINT>(XRRConfigCurrentRate(config));
            XRRFreeScreenConfigInfo(config);
        }
    }
    return true;
}
