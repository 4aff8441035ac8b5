/*
 * Runs TalInput end to end against a real X window. xdotool presses the keys, an SDL virtual
 * joystick stands in for the pad, and the debug log written to a scratch directory is compared
 * line by line. The fixture skips without a display, and otherwise opens the window and the log
 * before any CreateInput. TearDown disposes input before closing the log and releasing the pad.
 * Tick reads once and returns the combined mask. Log closes the log and returns its body for
 * comparison against CreationLines plus each test's ending.
 */
#include "engine/TalInput.h"

#include "engine/DebugLog.h"
#include "tests/support/ScratchDirectory.h"

// GoogleTest before X11, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "tests/dinput8/support/InputTestWindow.h"

#include <SDL.h>
#include <X11/XKBlib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The log after its header, with handle and address values masked.
std::vector<std::string> LogBody(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    for (int skipped = 0; std::getline(in, line);)
        if (++skipped > 3)
            lines.push_back(line.starts_with("  hInstDI8 =") || line.starts_with("  DirectInput8Create =")
                                ? line.substr(0, line.find('=') + 1) + "<address>"
                                : line);
    return lines;
}

// These are the lines every creation writes up to the pad enumeration. Each test appends the pad
// outcome and the disposal lines.
const std::vector<std::string> CreationLines = {
    "<TalInput::TalInput>",
    "<TalInput::CreateInterface>",
    " <Load dinput8.dll>",
    "  hInstDI8 =<address>",
    " <GetProcAddress>",
    "  DirectInput8Create =<address>",
    " <DirectInput8Create>",
    " [OK]",
    "<TalInput::tiCreateKeyDevice>",
    " <CreateDevice>",
    " [OK]",
    " <SetDataFormat>",
    " [OK]",
    " <SetCooperativeLevel>",
    " [OK]",
    "<TalInput::tiCreatePadDevice>",
    " <EnumDevices>",
};

std::vector<std::string> Concat(std::vector<std::string> lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

class TalInputInWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here leaves form null, which TearDown uses to tell that nothing was set up.
        if (!CanDriveKeys())
            GTEST_SKIP() << "needs an X display and xdotool";
        // SDL's joystick subsystem must be running before a test can attach a virtual pad.
        // sdlStarted records this for TearDown.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        sdlStarted = true;
        dir = std::make_unique<ScratchDirectory>();
        form = std::make_unique<InputTestWindow>(0, 0, "orvik");
        form->Focus();
        DebugLog::Open();
    }
    void TearDown() override
    {
        if (form == nullptr)
            return;
        // Disposal happens while the log is still open and the virtual pad still attached.
        if (TalInput::Instance != nullptr)
            DisposeInput();
        DebugLog::Close();
        // Every key the tests use is let go, so a failed assertion cannot leave one held for the
        // next test.
        Xdotool("keyup z x c Left Right Up Down Escape");
        // The opened pad is closed before its virtual device is detached, and the subsystem is
        // quit last.
        if (virtualPad != nullptr)
            SDL_JoystickClose(virtualPad);
        if (virtualIndex >= 0)
            SDL_JoystickDetachVirtual(virtualIndex);
        if (sdlStarted)
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        form.reset();
    }

    std::uint32_t Tick()
    {
        Settle();
        TalInput::Instance->Update();
        return TalInput::Instance->Current;
    }

    std::vector<std::string> Log()
    {
        // Closing first makes the log complete, with its closing lines, before it is read back.
        DebugLog::Close();
        return LogBody(dir->Read("korvane.log"));
    }

    bool sdlStarted = false;
    std::unique_ptr<ScratchDirectory> dir;
    std::unique_ptr<InputTestWindow> form;
    int virtualIndex = -1;
    SDL_Joystick* virtualPad = nullptr;
};

TEST_F(TalInputInWindow, KeysThroughTheWindowAndAReadWhileAnotherWindowIsInFront)
{
    CreateInput(form->handle);
    ASSERT_NE(TalInput::Instance->Keyboard, nullptr);
    EXPECT_EQ(TalInput::Instance->Pad, nullptr);
    // No key is down and no pad is attached, so the first tick reads nothing.
    EXPECT_EQ(Tick(), 0u);

    ASSERT_TRUE(Xdotool("keydown z Left Right"));
    EXPECT_EQ(Tick(), InputButton1 | InputLeft | InputRight);
    ASSERT_TRUE(Xdotool("keyup z Left Right"));
    ASSERT_TRUE(Xdotool("keydown x c Up Down"));
    EXPECT_EQ(Tick(), InputButton2 | InputButton3 | InputUp | InputDown);
    ASSERT_TRUE(Xdotool("keyup x c Up Down"));
    // A tap of Escape between two ticks reads as quit in the next tick only.
    ASSERT_TRUE(Xdotool("key Escape"));
    EXPECT_EQ(Tick(), InputQuit);
    EXPECT_EQ(Tick(), 0u);

    // z stays held while another window takes focus. The keyboard reads then fail and contribute
    // nothing.
    ASSERT_TRUE(Xdotool("keydown z"));
    InputTestWindow other(400, 0, "other");
    other.Focus();
    EXPECT_EQ(Tick(), 0u);
    EXPECT_EQ(Tick(), 0u);
    form->Focus();
    // The first tick in front re-acquires the keyboard after its failed read; input resumes in the next.
    EXPECT_EQ(Tick(), 0u);
    EXPECT_EQ(Tick(), InputButton1);

    DisposeInput();
    // The pad enumeration closes with " [NG]" because no pad is attached in this test.
    EXPECT_EQ(Log(), Concat(CreationLines, {" [NG]", "<TalInput::~TalInput>", "", "End of Log."}));
}

int ReleasesDispatched = 0;

// Returns 0 so FLTK goes on handling the event after it is counted.
int CountRelease(void* event, void*)
{
    ReleasesDispatched += static_cast<const XEvent*>(event)->type == KeyRelease;
    return 0;
}

// The X server repeats a held key (Xvfb: after 660 ms, 25 times a second), as presses alone where
// the client asked for it, else as a release and a press with one time. Whether the toolkit
// dispatched the repeat's events before the read or not, the key reads held in every tick and fresh
// in the first only, and once let go it reads up in the next tick.
TEST_F(TalInputInWindow, KeyHeldAcrossTheServersRepeatReadsHeldInEveryTick)
{
    struct Case {
        bool dispatchBeforeRead;
        bool releaseAndPressPairs;
    };
    const Case cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    CreateInput(form->handle);
    Fl::add_system_handler(CountRelease, nullptr);
    for (const Case& c : cases) {
        const std::string name = std::string(c.dispatchBeforeRead ? "dispatched before each read" : "no dispatch")
                                 + (c.releaseAndPressPairs ? ", release and press pairs" : ", presses alone");
        // Turning detectable auto-repeat off makes the server send a release and press pair per
        // repeat. Each case turns it back on at its end.
        if (c.releaseAndPressPairs)
            XkbSetDetectableAutoRepeat(fl_display, False, nullptr);
        // Each case starts from a tick with nothing held, so the previous case's key must read as
        // up.
        EXPECT_EQ(Tick(), 0u) << name;
        ReleasesDispatched = 0;
        ASSERT_TRUE(Xdotool("keydown Right"));
        const auto read = [&c] {
            if (c.dispatchBeforeRead)
                Fl::check();
            TalInput::Instance->Update();
            return TalInput::Instance->Current & InputRight;
        };
        int ticks = 0;
        int held = 0;
        int fresh = 0;
        // Two seconds outlasts the repeat delay, so many repeats arrive while the loop reads about
        // every 8 ms.
        for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
             std::chrono::steady_clock::now() < end; ++ticks) {
            held += read() != 0;
            // A fresh read is one set now but clear in the previous read. It must happen exactly
            // once over the whole hold.
            fresh += (TalInput::Instance->Current & ~TalInput::Instance->Previous & InputRight) != 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(8));
        }
        EXPECT_EQ(held, ticks) << name;
        EXPECT_EQ(fresh, 1) << name;

        // Repeats that came after the last read are no presses of their own.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_EQ(std::system("xdotool keyup Right"), 0);
        // XSync makes the release reach the server before the next read.
        XSync(fl_display, False);
        EXPECT_EQ(read(), 0u) << name;
        Settle();
        // The server sent what the case is about: one release at the end, or one per repeat.
        EXPECT_EQ(ReleasesDispatched > 1, c.releaseAndPressPairs) << name << ": " << ReleasesDispatched;
        XkbSetDetectableAutoRepeat(fl_display, True, nullptr);
    }
    Fl::remove_system_handler(CountRelease);
}

TEST_F(TalInputInWindow, VirtualPadIsSetUpAndReadAsMaskBits)
{
    // The virtual pad has six axes, fifteen buttons and no hats. It is opened so the test can set
    // its state.
    virtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(virtualIndex, 0) << SDL_GetError();
    virtualPad = SDL_JoystickOpen(virtualIndex);
    ASSERT_NE(virtualPad, nullptr);

    CreateInput(form->handle);
    ASSERT_NE(TalInput::Instance->Pad, nullptr);
    // 44 is the byte size of DIDEVCAPS. The pad reports eight buttons although fifteen were
    // attached.
    EXPECT_EQ(TalInput::Instance->PadCaps.dwSize, 44u);
    EXPECT_EQ(TalInput::Instance->PadCaps.dwButtons, 8u);

    // The pad is acquired by the first update, after its first poll fails.
    EXPECT_EQ(Tick(), 0u);
    struct Case {
        int button;
        Sint16 x;
        Sint16 y;
        std::uint32_t mask;
    };
    // 16383 reads as right and 16350 does not, so the axis threshold lies between them; -16384 and
    // 16383 trip the other directions. SDL button 6 reads as InputButton8.
    const Case cases[] = {
        {0, 0, 0, InputButton1},
        {1, 0, 0, InputButton2},
        {-1, 16383, 0, InputRight},
        {-1, 16350, 0, 0},
        {-1, -16384, 0, InputLeft},
        {-1, 0, 16383, InputDown},
        {-1, 0, -16384, InputUp},
        {6, -32768, 32767, InputButton8 | InputLeft | InputDown},
    };
    for (const Case& c : cases) {
        if (c.button >= 0)
            SDL_JoystickSetVirtualButton(virtualPad, c.button, 1);
        SDL_JoystickSetVirtualAxis(virtualPad, 0, c.x);
        SDL_JoystickSetVirtualAxis(virtualPad, 1, c.y);
        EXPECT_EQ(Tick(), c.mask) << "button " << c.button << " x " << c.x << " y " << c.y;
        // Each button is let go after its case, but the axes keep their last values.
        if (c.button >= 0)
            SDL_JoystickSetVirtualButton(virtualPad, c.button, 0);
    }

    ASSERT_TRUE(Xdotool("keydown z"));
    SDL_JoystickSetVirtualButton(virtualPad, 2, 1);
    // The axes are still at -32768 and 32767 from the last case, hence Left and Down alongside
    // keyboard z and pad button 2.
    EXPECT_EQ(Tick(), InputButton1 | InputButton3 | InputLeft | InputDown);

    DisposeInput();
    // This time the enumeration finds the virtual pad and reports two axes before the range is
    // set.
    EXPECT_EQ(Log(), Concat(CreationLines, {
                                               "  <tigEnumJoyCallBack>",
                                               " [OK]",
                                               " <SetDataFormat>",
                                               " [OK]",
                                               " <SetCooperativeLevel>",
                                               " [OK]",
                                               " <EnumObjects>",
                                               "  <tigEnumAxesCallback>",
                                               "  <tigEnumAxesCallback>",
                                               " [OK]",
                                               " <SetProperty>",
                                               " [OK]",
                                               "<TalInput::~TalInput>",
                                               "",
                                               "End of Log.",
                                           }));
}

}
