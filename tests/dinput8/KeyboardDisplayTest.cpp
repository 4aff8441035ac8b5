/*
 * Drives the DirectInput keyboard device with real X key events from xdotool and checks what
 * GetDeviceState reports. For each test the fixture opens a fresh focused game window and acquires
 * a keyboard in nonexclusive foreground mode. TearDown lifts the keys the tests hold and expects
 * both COM objects to drop to zero references. The tests cover key codes, taps, presses queued
 * before Acquire, losing and regaining the focus, focus on child, root and frame windows, and
 * refused formats and cooperative levels.
 */
#include "platform/dinput8/DInput8.h"

// GoogleTest before X11, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "tests/dinput8/support/InputTestWindow.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace {

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skipped test leaves game null, and TearDown takes that as the sign to do nothing.
        if (!CanDriveKeys())
            GTEST_SKIP() << "needs an X display and xdotool";
        game = std::make_unique<InputTestWindow>(0, 0, "game");
        game->Focus();
        IDirectInput8A* input = nullptr;
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                     reinterpret_cast<void**>(&input), nullptr),
                  DI_OK);
        directInput = input;
        ASSERT_EQ(directInput->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
        ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
        ASSERT_EQ(keyboard->SetCooperativeLevel(game->handle, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        ASSERT_EQ(keyboard->Acquire(), DI_OK);
    }
    void TearDown() override
    {
        if (game == nullptr)
            return;
        // Lifts every key the tests press, so a test that failed halfway leaves none held for the
        // next.
        Xdotool("keyup z x Left Escape");
        if (keyboard != nullptr) {
            // Zero means the fixture held the last reference.
            EXPECT_EQ(keyboard->Release(), 0u);
        }
        if (directInput != nullptr) {
            EXPECT_EQ(directInput->Release(), 0u);
        }
        game.reset();
    }

    // The key codes whose bytes are down, in order.
    std::vector<int> Down(HRESULT expected = DI_OK)
    {
        BYTE keys[256];
        // The buffer is filled with 0x55 so that any byte the call leaves unwritten reads as down
        // and makes the test fail.
        std::memset(keys, 0x55, sizeof(keys));
        const HRESULT result = keyboard->GetDeviceState(sizeof(keys), keys);
        EXPECT_EQ(result, expected);
        std::vector<int> down;
        // A failed read reports no keys, which is what the focus tests compare against.
        if (FAILED(result))
            return down;
        for (int i = 0; i < 256; ++i)
            if (keys[i] != 0)
                down.push_back(i);
        return down;
    }

    // A window inside the game's window, shown.
    std::unique_ptr<Fl_Window> InnerWindow() const
    {
        // begin/end make the new window a child of the game window, so its X window lies inside
        // the game's.
        game->window.begin();
        auto inner = std::make_unique<Fl_Window>(10, 10, 100, 100);
        inner->end();
        game->window.end();
        inner->show();
        // Waits for it to be mapped, so that fl_xid and the focus calls find a real X window.
        inner->wait_for_expose();
        return inner;
    }

    std::unique_ptr<InputTestWindow> game;
    IDirectInput8A* directInput = nullptr;
    IDirectInputDevice8A* keyboard = nullptr;
};

TEST_F(Keyboard, RealKeysReadAsTheirKeyCodes)
{
    struct Case {
        const char* key;
        int code;
    };
    const Case cases[] = {
        {"z", DIK_Z}, {"x", DIK_X}, {"c", DIK_C}, {"a", DIK_A}, {"q", DIK_Q}, {"m", DIK_M},
        {"1", DIK_1}, {"0", DIK_0}, {"Up", DIK_UP}, {"Down", DIK_DOWN}, {"Left", DIK_LEFT},
        {"Right", DIK_RIGHT}, {"Escape", DIK_ESCAPE}, {"Return", DIK_RETURN}, {"space", DIK_SPACE},
        {"Shift_L", DIK_LSHIFT}, {"Control_L", DIK_LCONTROL}, {"F1", DIK_F1},
    };
    for (const Case& c : cases) {
        // Each key is pressed on its own and must be the only code down, then released and read as
        // none.
        ASSERT_TRUE(Xdotool(std::string("keydown ") + c.key));
        EXPECT_EQ(Down(), std::vector<int>{c.code}) << c.key;
        ASSERT_TRUE(Xdotool(std::string("keyup ") + c.key));
        EXPECT_EQ(Down(), std::vector<int>{}) << c.key << " released";
    }

    // xdotool holds the left modifier with the right one.
    for (const Case& c : {Case{"Shift_R", DIK_RSHIFT}, Case{"Control_R", DIK_RCONTROL}}) {
        // Only the presence of the right-hand code is checked, since the left-hand one is down as
        // well.
        ASSERT_TRUE(Xdotool(std::string("keydown ") + c.key));
        const std::vector<int> down = Down();
        EXPECT_NE(std::find(down.begin(), down.end(), c.code), down.end()) << c.key;
        ASSERT_TRUE(Xdotool(std::string("keyup ") + c.key));
    }

    ASSERT_TRUE(Xdotool("keydown Left Right z"));
    // Codes come back in index order, not in press order: DIK_Z is 0x2C, below DIK_LEFT (0xCB) and
    // DIK_RIGHT (0xCD).
    EXPECT_EQ(Down(), (std::vector<int>{DIK_Z, DIK_LEFT, DIK_RIGHT}));
    ASSERT_TRUE(Xdotool("keyup Left Right z"));
}

TEST_F(Keyboard, TapBetweenTwoReadsShowsInOneRead)
{
    // The key is pressed and released before the first read. The press still shows once, and the
    // second read finds nothing.
    ASSERT_TRUE(Xdotool("key x"));
    EXPECT_EQ(Down(), std::vector<int>{DIK_X});
    EXPECT_EQ(Down(), std::vector<int>{});
}

// A program busy starting up acquires the keyboard after a press has arrived but before the toolkit
// dispatched it: the press is newer than the last read and must show.
TEST_F(Keyboard, PressQueuedWhenAcquiringShowsInTheFirstRead)
{
    ASSERT_EQ(keyboard->Unacquire(), DI_OK);
    // std::system runs xdotool without the Settle that Xdotool does, so FLTK has not yet
    // dispatched the press when Acquire runs. XSync only makes sure the server has received it.
    ASSERT_EQ(std::system("xdotool key x"), 0);
    XSync(fl_display, False);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_EQ(Down(), std::vector<int>{DIK_X});
    EXPECT_EQ(Down(), std::vector<int>{});
}

TEST_F(Keyboard, ReadFailsWhileAnotherWindowHasTheFocus)
{
    InputTestWindow other(400, 0, "other");
    ASSERT_TRUE(Xdotool("keydown z"));
    EXPECT_EQ(Down(), std::vector<int>{DIK_Z});

    other.Focus();
    // The first read after the focus leaves reports DIERR_INPUTLOST and drops the acquisition.
    // Later reads give DIERR_NOTACQUIRED, and Acquire is refused while the other window holds the
    // focus.
    EXPECT_EQ(Down(DIERR_INPUTLOST), std::vector<int>{});
    EXPECT_EQ(Down(DIERR_NOTACQUIRED), std::vector<int>{});
    EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);

    game->Focus();
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    // z stayed down the whole time, so it reads as down again once the keyboard is reacquired.
    EXPECT_EQ(Down(), std::vector<int>{DIK_Z});
}

TEST_F(Keyboard, FocusOnAWindowInsideOursCounts)
{
    const std::unique_ptr<Fl_Window> child = InnerWindow();
    // The focus goes to the child's own X window, not to the game window.
    FocusOn(fl_xid(child.get()));

    ASSERT_TRUE(Xdotool("keydown Escape"));
    EXPECT_EQ(Down(), std::vector<int>{DIK_ESCAPE});
    game->window.remove(*child);
}

// With the focus on the root window (where it falls when the focused window closes), following the
// pointer, or on a window that holds ours (a window manager's frame), X sends the keys to the window
// under the pointer when that lies inside the focus window: over ours, or over a window inside it,
// they are ours; over another window or beside ours they are not.
TEST_F(Keyboard, FocusAroundOurWindowCountsWhileThePointerIsOverIt)
{
    const std::unique_ptr<Fl_Window> child = InnerWindow();
    InputTestWindow above(200, 100, "above");

    const Window root = RootWindow(fl_display, fl_screen);
    // A bare window at the root stands in for a window manager's frame. Only the last row maps it
    // and reparents the game window into it.
    const Window frame = XCreateSimpleWindow(fl_display, root, 0, 0, 400, 300, 0, 0, 0);
    const auto intoFrame = [&] {
        XMapWindow(fl_display, frame);
        XReparentWindow(fl_display, fl_xid(&game->window), frame, 0, 0);
        // Keeps above on top after the reparent, so that the point 250,150 stays over it.
        XRaiseWindow(fl_display, fl_xid(&above.window));
        Settle();
    };
    struct Row {
        const char* name;
        Window focus;
        std::function<void()> prepare;
    };
    const Row rows[] = {
        {"root", root, [] {}},
        {"pointer root", PointerRoot, [] {}},
        {"frame", frame, intoFrame},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.prepare();
        keyboard->Unacquire();
        FocusOn(row.focus);
        // The game window covers 0..320 by 0..240 and above starts at x 200, so 150,150 lies over
        // the game window only.
        ASSERT_TRUE(Xdotool("mousemove 150 150"));
        EXPECT_EQ(keyboard->Acquire(), DI_OK);
        ASSERT_TRUE(Xdotool("keydown Escape"));
        EXPECT_EQ(Down(), std::vector<int>{DIK_ESCAPE});
        // 60,60 falls inside the child window, which covers 10..110 in both directions.
        ASSERT_TRUE(Xdotool("mousemove 60 60"));
        EXPECT_EQ(Down(), std::vector<int>{DIK_ESCAPE}) << "over the window inside ours";
        // Focusing above is a real change of focus, unlike a pointer move, so the read reports the
        // loss.
        above.Focus();
        EXPECT_EQ(Down(DIERR_INPUTLOST), std::vector<int>{}) << "another window took the focus";
        FocusOn(row.focus);
        EXPECT_EQ(keyboard->Acquire(), DI_OK);

        // 250,150 lies over both windows with above on top, so the keys go to above and the
        // keyboard is lost.
        ASSERT_TRUE(Xdotool("mousemove 250 150"));
        EXPECT_EQ(Down(DIERR_INPUTLOST), std::vector<int>{}) << "over the window above ours";
        EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
        ASSERT_TRUE(Xdotool("mousemove 900 700"));
        EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO) << "beside our window";

        ASSERT_TRUE(Xdotool("mousemove 150 150"));
        EXPECT_EQ(keyboard->Acquire(), DI_OK);
        EXPECT_EQ(Down(), std::vector<int>{DIK_ESCAPE});
        ASSERT_TRUE(Xdotool("keyup Escape"));
        EXPECT_EQ(Down(), std::vector<int>{});
    }
    // Moves the game window back to the root before the frame is destroyed, since destroying an X
    // window destroys its children too.
    XReparentWindow(fl_display, fl_xid(&game->window), root, 0, 0);
    XDestroyWindow(fl_display, frame);
    Settle();
    game->window.remove(*child);
}

TEST_F(Keyboard, OnlyItsOwnFormatAndForegroundSharedAccess)
{
    // A joystick format, background access, a made-up handle and a buffer under 256 bytes are each
    // refused with DIERR_INVALIDPARAM.
    EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIJoystick), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->SetCooperativeLevel(game->handle, DISCL_NONEXCLUSIVE), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->SetCooperativeLevel(reinterpret_cast<HWND>(std::uintptr_t{0x12345}),
                                            DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
              DIERR_INVALIDPARAM);
    BYTE small[80];
    EXPECT_EQ(keyboard->GetDeviceState(sizeof(small), small), DIERR_INVALIDPARAM);
}

}
