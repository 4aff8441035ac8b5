#include "platform/win32/Cursor.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>
// After the test framework: Xlib's macros would break its templates.
#include <FL/x.H>
#include <X11/extensions/Xfixes.h>
#include <dlfcn.h>

namespace {

// Whether the cursor under the pointer shows any pixel, read through the XFixes extension,
// which is loaded here so that the program itself does not depend on it.
class CursorImage {
public:
    CursorImage()
        : library(dlopen("libXfixes.so.3", RTLD_NOW))
    {
        if (library != nullptr)
            read = reinterpret_cast<Read>(dlsym(library, "XFixesGetCursorImage"));
    }
    ~CursorImage()
    {
        if (library != nullptr)
            dlclose(library);
    }
    bool Available() const { return read != nullptr; }

    bool Visible(Display* display)
    {
        XSync(display, False);
        XFixesCursorImage* image = read(display);
        bool any = false;
        for (int i = 0; image != nullptr && i < image->width * image->height; ++i)
            any = any || (image->pixels[i] & 0xFF000000ul) != 0;
        if (image != nullptr)
            XFree(image);
        return any;
    }

private:
    using Read = XFixesCursorImage* (*)(Display*);
    void* library;
    Read read = nullptr;
};

bool PointerComesOver(Fl_Window& window)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        ::Window root = 0;
        ::Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int x = 0;
        int y = 0;
        unsigned int buttons = 0;
        XQueryPointer(fl_display, RootWindow(fl_display, fl_screen), &root, &child, &rootX, &rootY, &x, &y, &buttons);
        if (child == fl_xid(&window))
            return true;
        XRaiseWindow(fl_display, fl_xid(&window));
        Fl::wait(0.01);
    }
    return false;
}

TEST(ShowCursor, CountsLikeTheSystemAndHidesThePointerOverOurWindowsBelowZero)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no X display";
    fl_open_display(display);
    Fl_Window window(0, 0, 200, 150);
    window.default_cursor(FL_CURSOR_CROSS);
    window.show();
    while (!window.visible())
        Fl::wait(0.01);
    Fl::flush();
    // A window another test left closing may still cover ours: wait until the pointer is over it.
    XRaiseWindow(fl_display, fl_xid(&window));
    XWarpPointer(fl_display, None, fl_xid(&window), 0, 0, 0, 0, 50, 50);
    ASSERT_TRUE(PointerComesOver(window));
    CursorImage cursor;
    ASSERT_TRUE(cursor.Available());

    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(cursor.Visible(fl_display));
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_FALSE(cursor.Visible(fl_display)) << "still below zero";
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(cursor.Visible(fl_display)) << "the window's own cursor is back";
    EXPECT_EQ(ShowCursor(TRUE), 1);
    EXPECT_EQ(ShowCursor(FALSE), 0);
    EXPECT_TRUE(cursor.Visible(fl_display));
}

}
