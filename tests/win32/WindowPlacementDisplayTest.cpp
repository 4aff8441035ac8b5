#include "engine/DebugLog.h"
#include "engine/TalWin.h"
#include "platform/win32/WindowPlacement.h"

#include "tests/support/Eventually.h"
#include "tests/support/Openbox.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/ScratchDirectory.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
// After the test framework: Xlib's macros would break its templates.
#include "platform/win32/WindowManager.h"
#include "platform/win32/XDisplay.h"

#include <FL/Fl.H>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;

// The program runs on an X server of its own (DISPLAY names it from the first connection on), so
// that no window manager holds its windows but the one a test starts there. Connections stay open
// to the end of the program, and the server ends after them. The X server gives a client that
// connects the ids of the last client that left, and the window services take the id of a window
// they saw destroyed for spent: a test's windows must not take the ids of an earlier test's.
struct OpenClients {
    std::unique_ptr<PrivateDisplay> screen;
    std::vector<Display*> List;
    ~OpenClients()
    {
        for (Display* client : List)
            XCloseDisplay(client);
    }
} Clients;

Display* OpenClient()
{
    if (Clients.screen == nullptr) {
        Clients.screen = std::make_unique<PrivateDisplay>();
        if (Clients.screen->Name().empty())
            return nullptr;
        setenv("DISPLAY", Clients.screen->Name().c_str(), 1);
    }
    Display* client = XOpenDisplay(nullptr);
    if (client != nullptr)
        Clients.List.push_back(client);
    return client;
}

// Windows of another client on the same display, as the desktop's other programs would own them.
class OtherClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        static Display* const desktop = OpenClient();
        display = desktop;
        if (display == nullptr)
            GTEST_SKIP() << "no X display";
    }
    void TearDown() override
    {
        for (const HWND window : created)
            XDestroyWindow(display, Id(window));
        if (display != nullptr)
            XSync(display, False);
    }

    HWND Create(int x, int y, unsigned int width, unsigned int height, bool mapped, unsigned int border = 0)
    {
        return created.emplace_back(CreateOn(display, x, y, width, height, mapped, border));
    }

    void Destroy(HWND window)
    {
        std::erase(created, window);
        XDestroyWindow(display, Id(window));
        XSync(display, False);
    }

    static HWND CreateOn(Display* owner, int x, int y, unsigned int width, unsigned int height, bool mapped,
                         unsigned int border = 0)
    {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = False;
        const Window window = XCreateWindow(owner, DefaultRootWindow(owner), x, y, width, height, border,
                                            CopyFromParent, InputOutput, CopyFromParent, 0, &attributes);
        if (mapped)
            XMapWindow(owner, window);
        XSync(owner, False);
        return Handle(window);
    }

    bool IsTopLevel(HWND handle)
    {
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
        const bool found = std::find(children, children + count, Id(handle)) != children + count;
        if (children != nullptr)
            XFree(children);
        return found;
    }

    static HWND Handle(Window window) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)); }
    static Window Id(HWND handle) { return static_cast<Window>(reinterpret_cast<std::uintptr_t>(handle)); }

    RECT Geometry(HWND handle)
    {
        XSync(display, False);
        Window root = None;
        int x = 0;
        int y = 0;
        unsigned int width = 0;
        unsigned int height = 0;
        unsigned int border = 0;
        unsigned int depth = 0;
        XGetGeometry(display, Id(handle), &root, &x, &y, &width, &height, &border, &depth);
        return {x, y, x + static_cast<LONG>(width), y + static_cast<LONG>(height)};
    }

    Display* display = nullptr;
    std::vector<HWND> created;
};

std::vector<HWND> Enumerated;

BOOL Collect(HWND window, LPARAM value)
{
    Enumerated.push_back(window);
    return value;
}

void ExpectRect(const RECT& rect, LONG left, LONG top, LONG right, LONG bottom)
{
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right, right);
    EXPECT_EQ(rect.bottom, bottom);
}

TEST_F(OtherClient, EnumeratesTopLevelWindowsAndReadsAndSetsTheirPlacement)
{
    const HWND lower = Create(10, 20, 100, 50, true);
    const HWND upper = Create(30, 40, 60, 70, false);

    Enumerated.clear();
    EXPECT_TRUE(EnumWindows(Collect, TRUE));
    const auto lowerAt = std::find(Enumerated.begin(), Enumerated.end(), lower);
    const auto upperAt = std::find(Enumerated.begin(), Enumerated.end(), upper);
    ASSERT_NE(lowerAt, Enumerated.end());
    ASSERT_NE(upperAt, Enumerated.end());
    EXPECT_LT(upperAt, lowerAt) << "topmost first";
    Enumerated.clear();
    EXPECT_FALSE(EnumWindows(Collect, FALSE));
    EXPECT_EQ(Enumerated.size(), 1u) << "a FALSE from the callback stops the enumeration";

    EXPECT_TRUE(IsWindowVisible(lower));
    EXPECT_FALSE(IsWindowVisible(upper));
    EXPECT_TRUE(IsWindow(upper));

    WINDOWPLACEMENT placement{};
    EXPECT_FALSE(GetWindowPlacement(lower, &placement)) << "the length must be set";
    placement.length = sizeof placement;
    ASSERT_TRUE(GetWindowPlacement(lower, &placement));
    EXPECT_EQ(placement.showCmd, SW_SHOWNORMAL);
    ExpectRect(placement.rcNormalPosition, 10, 20, 110, 70);

    placement.rcNormalPosition = {200, 210, 260, 300};
    ASSERT_TRUE(SetWindowPlacement(upper, &placement));
    ExpectRect(Geometry(upper), 200, 210, 260, 300);
    EXPECT_FALSE(IsWindowVisible(upper)) << "placement leaves the mapping alone";

    Destroy(upper);
    EXPECT_FALSE(IsWindow(upper));
    EXPECT_FALSE(IsWindowVisible(upper));
    EXPECT_FALSE(GetWindowPlacement(upper, &placement));
    EXPECT_FALSE(SetWindowPlacement(upper, &placement));
}

std::string HexLine(const char* label, HWND handle)
{
    std::ostringstream line;
    line << label << std::hex << reinterpret_cast<std::uintptr_t>(handle) << '\n';
    return line.str();
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(OtherClient, TalWinPutsBackTheWindowsThatWereVisibleAndStillExist)
{
    ScratchDirectory dir;
    const HWND moved = Create(10, 20, 100, 50, true);
    const HWND hidden = Create(30, 40, 60, 70, false);
    const HWND closed = Create(50, 60, 80, 90, true);

    DebugLog::Open();
    TalWin::twInitialize();
    EXPECT_NE(TalWin::Find(moved), nullptr);
    EXPECT_NE(TalWin::Find(closed), nullptr);
    EXPECT_EQ(TalWin::Find(hidden), nullptr);

    XMoveResizeWindow(display, Id(moved), 300, 310, 120, 130);
    XUnmapWindow(display, Id(moved));
    XMoveWindow(display, Id(hidden), 400, 410);
    XMapWindow(display, Id(hidden));
    Destroy(closed);

    TalWin::twDispose();
    DebugLog::Close();

    ExpectRect(Geometry(moved), 10, 20, 110, 70);
    ExpectRect(Geometry(hidden), 400, 410, 460, 480);
    EXPECT_EQ(TalWin::List, nullptr);

    const std::string log = dir.Read("korvane.log");
    const std::size_t initialize = log.find("<TalWin::twInitialize>\n");
    const std::size_t dispose = log.find("<TalWin::twDispose>\n");
    ASSERT_NE(initialize, std::string::npos) << log;
    ASSERT_NE(dispose, std::string::npos) << log;
    const std::string saving = log.substr(initialize, dispose - initialize);
    const std::string restoring = log.substr(dispose);
    EXPECT_EQ(Count(saving, HexLine(" save HWND =", moved)), 1u) << log;
    EXPECT_EQ(Count(saving, HexLine(" save HWND =", closed)), 1u) << log;
    EXPECT_EQ(Count(log, HexLine(" save HWND =", hidden)), 0u) << log;
    EXPECT_EQ(Count(restoring, HexLine(" restore HWND =", moved)), 1u) << log;
    EXPECT_EQ(Count(log, "restore HWND =" + HexLine("", closed)), 0u) << log;
    EXPECT_EQ(Count(log, "restore HWND =" + HexLine("", hidden)), 0u) << log;
}

// The window a client that connects creates first takes the id of the first window of the client
// that left before it. The parameter says whether the toolkit's loop dispatched the server's
// notices before the exit.
class ClosedWindow : public OtherClient, public ::testing::WithParamInterface<bool> {};

TEST_P(ClosedWindow, WhoseIdANewWindowTookIsNotRestored)
{
    ScratchDirectory dir;
    Display* closing = XOpenDisplay(nullptr);
    ASSERT_NE(closing, nullptr);
    const HWND closed = CreateOn(closing, 400, 300, 100, 50, true);

    DebugLog::Open();
    TalWin::twInitialize();
    ASSERT_NE(TalWin::Find(closed), nullptr);

    XCloseDisplay(closing);
    // The server hands the client's ids on once it has taken its windows down.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (IsTopLevel(closed) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(IsTopLevel(closed)) << "the closed client's window is still there";
    Display* newcomer = OpenClient();
    ASSERT_NE(newcomer, nullptr);
    const HWND reused = CreateOn(newcomer, 20, 30, 60, 40, true);
    if (reused != closed) {
        TalWin::twDispose();
        DebugLog::Close();
        GTEST_SKIP() << "the X server gave the new window another id than the closed window's: nothing to test";
    }
    if (GetParam()) {
        XSync(SharedDisplay(), False);
        Fl::check();
        ASSERT_EQ(XQLength(SharedDisplay()), 0) << "the toolkit's loop left events undispatched";
    }

    TalWin::twDispose();
    DebugLog::Close();

    ExpectRect(Geometry(reused), 20, 30, 80, 70);
    EXPECT_FALSE(IsWindow(reused));
    const std::string log = dir.Read("korvane.log");
    EXPECT_EQ(Count(log, HexLine(" save HWND =", closed)), 1u) << log;
    EXPECT_EQ(Count(log, "restore HWND =" + HexLine("", closed)), 0u) << log;
    XDestroyWindow(newcomer, Id(reused));
    XSync(newcomer, False);
}

INSTANTIATE_TEST_SUITE_P(DestructionNotices, ClosedWindow, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("DispatchedBeforeExit") : std::string("QueuedAtExit");
                         });

// Windows of other programs under a window manager that frames them, as a desktop's are: a
// bordered one (xclock's and xlogo's X border is 1 pixel) and one without a border.
struct Desktop {
    const char* name;
    // The window manager runs before the windows are saved, or starts only after that (during the
    // game) and then frames the windows already shown.
    bool managedWhenSaved;
};

constexpr Desktop Desktops[] = {
    {"UnderOpenbox", true},
    {"OpenboxStartedAfterTheSave", false},
};

class FramedWindows : public OtherClient, public ::testing::WithParamInterface<Desktop> {
protected:
    struct Corner {
        int x;
        int y;
        bool operator==(const Corner&) const = default;
    };

    // The client area's corner on the root, inside the window's border and the frame's sides.
    Corner ClientCorner(HWND handle)
    {
        int x = 0;
        int y = 0;
        Window child = None;
        XTranslateCoordinates(display, Id(handle), DefaultRootWindow(display), 0, 0, &x, &y, &child);
        return {x, y};
    }

    bool Framed(HWND handle)
    {
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, Id(handle), &root, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree(children);
        XWindowAttributes attributes;
        return parent != root && XGetWindowAttributes(display, Id(handle), &attributes) != 0
            && attributes.map_state == IsViewable
            && ListProperty(display, Id(handle), "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4;
    }

    // Moves the window as another program does (the window manager takes the request) and waits
    // until it is elsewhere.
    void MoveAway(HWND handle, int x, int y)
    {
        const Corner before = ClientCorner(handle);
        XMoveWindow(display, Id(handle), x, y);
        XSync(display, False);
        ASSERT_TRUE(Eventually(10s, [&] { return ClientCorner(handle) != before; })) << "the window did not move";
    }

    Openbox openbox;
};

std::ostream& operator<<(std::ostream& out, const Desktop& desktop)
{
    return out << desktop.name;
}

TEST_P(FramedWindows, ComeBackWithTheirClientAreaAtTheirPixelAndAnUnmovedOneGetsNoRequest)
{
    ScratchDirectory dir;
    const std::string screen = DisplayString(display);
    if (GetParam().managedWhenSaved) {
        ASSERT_NO_FATAL_FAILURE(openbox.Start(screen));
    }
    const HWND bordered = Create(600, 50, 150, 150, true, 1);
    const HWND plain = Create(100, 60, 120, 90, true);
    const HWND unmoved = Create(300, 400, 100, 80, true, 1);
    const std::vector<HWND> windows = {bordered, plain, unmoved};
    const auto allFramed = [&] { return std::all_of(windows.begin(), windows.end(), [&](HWND w) { return Framed(w); }); };
    if (GetParam().managedWhenSaved) {
        ASSERT_TRUE(Eventually(10s, allFramed)) << "openbox did not frame the windows";
    }
    std::vector<Corner> saved;
    for (const HWND window : windows)
        saved.push_back(ClientCorner(window));

    DebugLog::Open();
    TalWin::twInitialize();
    if (!GetParam().managedWhenSaved) {
        ASSERT_NO_FATAL_FAILURE(openbox.Start(screen));
        ASSERT_TRUE(Eventually(10s, allFramed)) << "openbox did not frame the windows";
    }
    ASSERT_NO_FATAL_FAILURE(MoveAway(bordered, 700, 300));
    ASSERT_NO_FATAL_FAILURE(MoveAway(plain, 150, 200));
    // A window manager started after the save moves every window as it frames it.
    const bool unmovedStaysPut = ClientCorner(unmoved) == saved[2];
    // A request to the window manager is sent to the root, where it reaches every client that
    // listens to the root's substructure, as this one now does.
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);

    TalWin::twDispose();
    DebugLog::Close();

    XSync(display, False);
    bool unmovedAskedFor = false;
    for (XEvent event; XPending(display) > 0;) {
        XNextEvent(display, &event);
        unmovedAskedFor = unmovedAskedFor || (event.type == ClientMessage && event.xclient.window == Id(unmoved));
    }
    XSelectInput(display, root, NoEventMask);
    if (unmovedStaysPut) {
        EXPECT_FALSE(unmovedAskedFor) << "the unmoved window was asked to move";
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        Corner shown{};
        EXPECT_TRUE(Eventually(10s, [&] { return (shown = ClientCorner(windows[i])) == saved[i]; }))
            << "window " << i << "'s client area is at " << shown.x << "," << shown.y << ", not at " << saved[i].x
            << "," << saved[i].y;
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, FramedWindows, ::testing::ValuesIn(Desktops),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

}
