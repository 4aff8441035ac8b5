// Both programs under a window manager (openbox, on a display of the test's own): a form's Top and
// Left are its frame's corner, where it starts and what it saves.
#include <chrono>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
// After GoogleTest, whose names Xlib's macros would take.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/win32/WindowManager.h"
#include "tests/support/Eventually.h"
#include "tests/support/Openbox.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/ProgramSpawn.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/WindowClose.h"
#include "tests/support/WindowSearch.h"

namespace {

using namespace std::chrono_literals;

struct Place {
    int left;
    int top;
    bool operator==(const Place&) const = default;
};

using ClassName = std::pair<std::string, std::string>;

std::ostream& operator<<(std::ostream& out, const Place& place)
{
    return out << place.left << "," << place.top;
}

std::string IniValue(const std::string& text, const std::string& section, const std::string& key)
{
    std::istringstream in(text);
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.front() == '[')
            inSection = line == "[" + section + "]";
        else if (inSection && line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return "";
}

// Xlib's own handler ends the process, which would leave the programs the test started running.
int FailOnXError(Display* display, XErrorEvent* error)
{
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    ADD_FAILURE() << "X error: " << text << " (request " << static_cast<int>(error->request_code) << ", resource "
                  << error->resourceid << ")";
    return 0;
}

class FramePlacement : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(screen.Name().empty()) << "Xvfb did not start";
        XSetErrorHandler(FailOnXError);
        display = XOpenDisplay(screen.Name().c_str());
        ASSERT_NE(display, nullptr);
    }

    void TearDown() override
    {
        EndProgram(program, 10s);
        openbox.End();
        if (display != nullptr)
            XCloseDisplay(display);
    }

    void StartWindowManager(bool replace = false) { openbox.Start(screen.Name(), replace); }

    void EndWindowManager() { openbox.End(); }

    // Starts a program of the build in the working directory and waits for its window.
    void Start(const std::string& program, const std::string& caption)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int spawned = SpawnProgram(this->program, std::string(ORVIK_RUN_DIR) + "/" + program,
            EnvironmentWith({"DISPLAY=" + screen.Name(), "SDL_AUDIODRIVER=dummy"}), &actions);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0);
        const std::string found = screen.Run(FindWindowsCommand(caption, this->program) + " | head -1");
        ASSERT_FALSE(found.empty()) << "no window of " << program;
        window = std::stoul(found);
    }

    // The window manager's window holding the window on the root, or the window itself unframed.
    Window Outer(Window inner) const
    {
        for (;;) {
            Window root = None;
            Window parent = None;
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(display, inner, &root, &parent, &children, &count) == 0)
                return None;
            if (children != nullptr)
                XFree(children);
            if (parent == root)
                return inner;
            inner = parent;
        }
    }

    // The outer corner of a window's frame.
    Place Frame(Window inner) const
    {
        const Window outer = Outer(inner);
        XWindowAttributes attributes;
        if (outer == None || XGetWindowAttributes(display, outer, &attributes) == 0)
            return {-9999, -9999};
        return {attributes.x, attributes.y};
    }

    Place Frame() const { return Frame(window); }

    void ExpectFrameAt(const Place& wanted) const
    {
        Place shown{};
        EXPECT_TRUE(Eventually(10s, [&] { return (shown = Frame()) == wanted; }))
            << "the frame is at " << shown << ", not at " << wanted;
    }

    // Drags the frame by its title bar as a player does, to the place given. The window manager
    // begins the move at the first motion past its threshold and moves the frame with the pointer.
    void DragFrameTo(const Place& wanted) const
    {
        const Place from = Frame();
        const auto at = [](int x, int y) { return " mousemove " + std::to_string(x) + " " + std::to_string(y); };
        screen.Run("xdotool" + at(from.left + 100, from.top + 8) + " mousedown 1 sleep 0.2" +
                   at(from.left + 120, from.top + 28) + " sleep 0.2" + at(wanted.left + 100, wanted.top + 8) +
                   " sleep 0.2 mouseup 1");
    }

    // The sides of a window's frame as the window manager names them; empty before it does.
    std::vector<unsigned long> Sides(Window of) const
    {
        return ListProperty(display, of, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    }

    // The name and class of a window, as desktops read them.
    ClassName ClassOf(Window of) const
    {
        XClassHint hint{};
        if (XGetClassHint(display, of, &hint) == 0)
            return {};
        ClassName names{hint.res_name, hint.res_class};
        XFree(hint.res_name);
        XFree(hint.res_class);
        return names;
    }

    // Waits until a window manager has framed the window, in another frame than the one given, and
    // named the frame's sides.
    void WaitUntilFramed(Window formerFrame = None) const
    {
        ASSERT_TRUE(Eventually(20s, [&] {
            const Window frame = Outer(window);
            const std::vector<unsigned long> sides = Sides(window);
            return frame != window && frame != formerFrame && sides.size() == 4
                && sides[0] + sides[1] + sides[2] + sides[3] > 0;
        })) << "the window manager did not frame the window";
    }

    // Where the game's popup menu opens: at the pointer, inside the game's window.
    Place MenuPlace() const
    {
        const Place frame = Frame();
        return {frame.left + 200, frame.top + 200};
    }

    // Opens the game's popup menu; the menu's window, the one at the pointer.
    Window OpenMenu() const
    {
        const Place at = MenuPlace();
        screen.Run("xdotool mousemove " + std::to_string(at.left) + " " + std::to_string(at.top) + " click 3");
        std::ostringstream corner;
        corner << '+' << at.left << '+' << at.top << ' ';
        Window menu = None;
        const auto shown = [&] {
            std::istringstream windows(screen.Run("xwininfo -root -children"));
            for (std::string line; std::getline(windows, line);)
                if (line.find(corner.str()) != std::string::npos)
                    menu = std::stoul(line, nullptr, 16);
            return menu != None;
        };
        EXPECT_TRUE(Eventually(20s, shown)) << "no menu";
        return menu;
    }

    // Chooses the About box in the open menu, its fourth row (after a separator); the box's window,
    // which is the game's.
    Window ChooseAboutBox() const
    {
        const Place at = MenuPlace();
        screen.Run("xdotool mousemove " + std::to_string(at.left + 30) + " " + std::to_string(at.top + 3 * 17 + 9) +
                   " click 1");
        Window box = None;
        Eventually(20s, [&] {
            const Window root = DefaultRootWindow(display);
            for (const unsigned long client : ListProperty(display, root, "_NET_CLIENT_LIST", XA_WINDOW)) {
                Window owner = None;
                if (client != window && XGetTransientForHint(display, client, &owner) != 0 && owner == window)
                    box = client;
            }
            return box != None;
        });
        return box;
    }

    // Closes the program as the frame's close button does. The message reaches it after every
    // event the server sent it before, so it saves what it made of them all; its exit status.
    int CloseFromTheFrame(const ScratchDirectory& run)
    {
        EXPECT_TRUE(SendDeleteWindow(window, screen.Name()));
        int status = -1;
        const bool ended = Eventually(20s, [&] { return waitpid(program, &status, WNOHANG) == program; });
        EXPECT_TRUE(ended) << "the program did not close";
        if (!ended)
            return -1;
        program = 0;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.Read("stderr.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The frame's place saved in the section's Left and Top.
    static void ExpectSaved(const ScratchDirectory& run, const char* section, const Place& frame)
    {
        const std::string saved = run.Read("orvik.ini");
        EXPECT_EQ(IniValue(saved, section, "Left"), std::to_string(frame.left)) << saved;
        EXPECT_EQ(IniValue(saved, section, "Top"), std::to_string(frame.top)) << saved;
    }

    // Ends the program as a terminal's kill does, which it takes for a close; its exit status.
    int Stop(const ScratchDirectory& run)
    {
        const int status = EndProgram(program, 20s);
        EXPECT_EQ(status, 0) << run.Read("stderr.txt");
        return status;
    }

    PrivateDisplay screen;
    Openbox openbox;
    Display* display = nullptr;
    pid_t program = 0;
    Window window = None;
};

struct StartCase {
    const char* program;
    const char* caption;
    const char* section;
    const char* settings;
    Place frame;
};

constexpr StartCase Starts[] = {
    {"orvik", "^KorvaneNewVer\\.$", "Form", "", {0, 0}},
    {"orvik", "^KorvaneNewVer\\.$", "Form", "[Form]\nTop=200\nLeft=300\n", {300, 200}},
    // Full screen has no frame: the window covers the screen and saves its corner.
    {"orvik", "^KorvaneNewVer\\.$", "Form", "[Form]\nTop=200\nLeft=300\n[Screen]\nWindowMode=0\n", {0, 0}},
    {"orvikconf", "^KorvaneConfig$", "Conf", "", {0, 0}},
    {"orvikconf", "^KorvaneConfig$", "Conf", "[Conf]\nTop=40\nLeft=30\n", {30, 40}},
};

TEST_F(FramePlacement, EachProgramShowsItsFrameAtItsPlaceAndSavesThatPlace)
{
    StartWindowManager();
    for (const StartCase& start : Starts) {
        SCOPED_TRACE(std::string(start.program) + " with \"" + start.settings + "\"");
        const ScratchDirectory run;
        if (*start.settings != '\0')
            run.Write("orvik.ini", start.settings);
        Start(start.program, start.caption);
        ExpectFrameAt(start.frame);
        ASSERT_EQ(Stop(run), 0);
        ExpectSaved(run, start.section, start.frame);
    }
}

TEST_F(FramePlacement, TheGameSavesWhereThePlayerMovedItsFrame)
{
    StartWindowManager();
    const ScratchDirectory run;
    Start("orvik", "^KorvaneNewVer\\.$");
    ExpectFrameAt({0, 0});
    const Place moved{150, 90};
    DragFrameTo(moved);
    ExpectFrameAt(moved);
    ASSERT_EQ(Stop(run), 0);
    ExpectSaved(run, "Form", moved);
}

TEST_F(FramePlacement, EachProgramsWindowsCarryItsNameAndClass)
{
    StartWindowManager();
    {
        const ScratchDirectory run;
        Start("orvikconf", "^KorvaneConfig$");
        EXPECT_EQ(ClassOf(window), ClassName("orvikconf", "Orvikconf"));
        ASSERT_EQ(Stop(run), 0);
    }
    const ScratchDirectory run;
    Start("orvik", "^KorvaneNewVer\\.$");
    EXPECT_EQ(ClassOf(window), ClassName("orvik", "Orvik"));
    // Placed, so that the menu opens inside the window.
    ExpectFrameAt({0, 0});
    const Window menu = OpenMenu();
    ASSERT_NE(menu, None);
    EXPECT_EQ(ClassOf(menu), ClassName("orvik", "Orvik"));
    const Window about = ChooseAboutBox();
    ASSERT_NE(about, None) << "no About box";
    EXPECT_EQ(ClassOf(about), ClassName("orvik", "Orvik"));
    // The box centres its frame on the screen.
    const auto centred = [&] {
        const std::vector<unsigned long> sides = Sides(about);
        XWindowAttributes client;
        if (sides.size() != 4 || XGetWindowAttributes(display, about, &client) == 0)
            return Place{-9999, -9999};
        const int width = client.width + static_cast<int>(sides[0] + sides[1]);
        const int height = client.height + static_cast<int>(sides[2] + sides[3]);
        return Place{(DisplayWidth(display, 0) - width) / 2, (DisplayHeight(display, 0) - height) / 2};
    };
    Place shown{};
    EXPECT_TRUE(Eventually(10s, [&] { return (shown = Frame(about)) == centred(); }))
        << "the box's frame is at " << shown << ", not at " << centred();
    ASSERT_EQ(Stop(run), 0);
}

constexpr StartCase LateStarts[] = {
    {"orvik", "^KorvaneNewVer\\.$", "Form", "[Form]\nTop=200\nLeft=300\n", {300, 200}},
    {"orvikconf", "^KorvaneConfig$", "Conf", "[Conf]\nTop=40\nLeft=30\n", {30, 40}},
};

TEST_F(FramePlacement, AWindowManagerStartedLaterGetsTheFrameAtItsPlaceWhichIsSaved)
{
    for (const StartCase& start : LateStarts) {
        SCOPED_TRACE(start.program);
        const ScratchDirectory run;
        run.Write("orvik.ini", start.settings);
        Start(start.program, start.caption);
        StartWindowManager();
        WaitUntilFramed();
        ExpectFrameAt(start.frame);
        ASSERT_EQ(Stop(run), 0);
        ExpectSaved(run, start.section, start.frame);
        EndWindowManager();
    }
}

TEST_F(FramePlacement, ThePlayersPlaceHoldsWhenTheWindowManagerIsReplaced)
{
    const ScratchDirectory run;
    run.Write("orvik.ini", "[Form]\nTop=200\nLeft=300\n");
    Start("orvik", "^KorvaneNewVer\\.$");
    StartWindowManager();
    WaitUntilFramed();
    ExpectFrameAt({300, 200});
    const Place moved{150, 90};
    DragFrameTo(moved);
    ExpectFrameAt(moved);
    // The window manager that leaves names no sides as it lets the window go; the one that takes
    // over frames it again and names them anew.
    const Window formerFrame = Outer(window);
    StartWindowManager(true);
    WaitUntilFramed(formerFrame);
    ASSERT_EQ(CloseFromTheFrame(run), 0);
    ExpectSaved(run, "Form", moved);
}

}
