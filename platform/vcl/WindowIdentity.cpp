/*
 * Writes X11 properties on shown windows. The class hint is built from the toolkit's default
 * class, and a title holding bytes outside ASCII is written again as a UTF8_STRING copy.
 * RetypeTitle leaves plain-ASCII titles, subwindows and unshown windows as the toolkit wrote them.
 */
#include "platform/vcl/WindowIdentity.h"

#include <cctype>
#include <cstring>
#include <string>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/filename.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

bool PlainAscii(const char* text)
{
    for (; *text != '\0'; ++text)
        if (static_cast<unsigned char>(*text) >= 0x80)
            return false;
    return true;
}

void WriteUtf8(Window window, Atom property, const char* text)
{
    const Atom utf8 = XInternAtom(fl_display, "UTF8_STRING", False);
    // Format 8 with the byte length: the property holds the text without its terminator and
    // replaces any earlier value.
    XChangeProperty(fl_display, window, property, utf8, 8, PropModeReplace,
        reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
}

}

void GiveProgramClass(Fl_Window& window)
{
    std::string name = Fl_Window::default_xclass();
    std::string className = name;
    if (!className.empty()) {
        className[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(className[0])));
        // A name that starts with 'x' gets its second letter raised as well; for example, "xterm"
        // gives the class "XTerm", and "game" gives "Game".
        if (className[0] == 'X' && className.size() > 1)
            className[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(className[1])));
    }
    XClassHint hint{name.data(), className.data()};
    XSetClassHint(fl_display, fl_xid(&window), &hint);
}

void RetypeTitle(Fl_Window& window)
{
    if (!window.shown() || window.parent() != nullptr)
        return;
    const char* const title = window.label() != nullptr ? window.label() : "";
    // The toolkit's icon title: the one given, or what follows the title's last slash.
    const char* const iconTitle = window.iconlabel() != nullptr ? window.iconlabel() : fl_filename_name(title);
    if (!PlainAscii(title))
        WriteUtf8(fl_xid(&window), XA_WM_NAME, title);
    if (!PlainAscii(iconTitle))
        WriteUtf8(fl_xid(&window), XA_WM_ICON_NAME, iconTitle);
}
