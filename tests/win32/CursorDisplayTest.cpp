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

TEST(ShowCursor, CountsLikeTheSystemAndHidesThePointerOverOurWindowsBelowZero)
{
    Display* probe = XOpenDisplay(nullptr);
    if (probe == nullptr)
        GTEST_SKIP() << "no X display";
    XCloseDisplay(probe);
    fl_open_display();
    Fl_Window window(0, 0, 200, 150);
    window.default_cursor(FL_CURSOR_CROSS);
    window.show();
    while (!window.visible())
        Fl::wait(0.01);
    Fl::flush();
    XWarpPointer(fl_display, None, fl_xid(&window), 0, 0, 0, 0, 50, 50);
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
