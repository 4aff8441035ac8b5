// Both programs under a window manager (openbox, on a display of the test's own): a form's Top and
// Left are its frame's corner, where it starts and what it saves.
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
// After GoogleTest, whose names Xlib's macros would take.
#include <X11/Xlib.h>

#include "platform/win32/WindowManager.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/ProgramSpawn.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/WindowSearch.h"

namespace {

using namespace std::chrono_literals;

struct Place {
    int left;
    int top;
    bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Place& place)
{
    return out << place.left << "," << place.top;
}

bool Eventually(std::chrono::seconds time, const std::function<bool()>& test)
{
    for (auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < time;) {
        if (test())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return test();
}

// Ends a process the test started, by its id, and waits for it; its exit status, or -1.
int End(pid_t& pid, std::chrono::seconds within)
{
    if (pid <= 0)
        return -1;
    kill(pid, SIGTERM);
    int status = -1;
    const bool ended = Eventually(within, [&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = 0;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

class FramePlacement : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(screen.Name().empty()) << "Xvfb did not start";
        display = XOpenDisplay(screen.Name().c_str());
        ASSERT_NE(display, nullptr);
        const std::string config = "XDG_CONFIG_HOME=" + (home.Path() / "config").string();
        const std::string cache = "XDG_CACHE_HOME=" + (home.Path() / "cache").string();
        std::vector<std::string> environment = EnvironmentWith({"DISPLAY=" + screen.Name(), config, cache});
        std::vector<char*> variables;
        for (std::string& variable : environment)
            variables.push_back(variable.data());
        variables.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char name[] = "openbox";
        char* argv[] = {name, nullptr};
        const int spawned = posix_spawnp(&windowManager, name, &actions, nullptr, argv, variables.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0) << "openbox cannot be started (setup.sh installs it)";
        ASSERT_TRUE(Eventually(20s, [&] { return WindowManagerRuns(display, DefaultRootWindow(display)); }))
            << "openbox did not take the display";
    }

    void TearDown() override
    {
        End(program, 10s);
        End(windowManager, 10s);
        if (display != nullptr)
            XCloseDisplay(display);
    }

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

    // The outer corner of the window's frame: the window manager's window holding it on the root.
    Place Frame() const
    {
        Window outer = window;
        for (;;) {
            Window root = None;
            Window parent = None;
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(display, outer, &root, &parent, &children, &count) == 0)
                return {-9999, -9999};
            if (children != nullptr)
                XFree(children);
            if (parent == root)
                break;
            outer = parent;
        }
        XWindowAttributes attributes;
        XGetWindowAttributes(display, outer, &attributes);
        return {attributes.x, attributes.y};
    }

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

    // Ends the program as a terminal's kill does, which it takes for a close; its exit status.
    int Stop(const ScratchDirectory& run)
    {
        const int status = End(program, 20s);
        EXPECT_EQ(status, 0) << run.Read("stderr.txt");
        return status;
    }

    PrivateDisplay screen;
    ScratchDirectory home;
    Display* display = nullptr;
    pid_t windowManager = 0;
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
    for (const StartCase& start : Starts) {
        SCOPED_TRACE(std::string(start.program) + " with \"" + start.settings + "\"");
        const ScratchDirectory run;
        if (*start.settings != '\0')
            run.Write("orvik.ini", start.settings);
        Start(start.program, start.caption);
        ExpectFrameAt(start.frame);
        ASSERT_EQ(Stop(run), 0);
        const std::string saved = run.Read("orvik.ini");
        EXPECT_EQ(IniValue(saved, start.section, "Left"), std::to_string(start.frame.left)) << saved;
        EXPECT_EQ(IniValue(saved, start.section, "Top"), std::to_string(start.frame.top)) << saved;
    }
}

TEST_F(FramePlacement, TheGameSavesWhereThePlayerMovedItsFrame)
{
    const ScratchDirectory run;
    Start("orvik", "^KorvaneNewVer\\.$");
    ExpectFrameAt({0, 0});
    const Place moved{150, 90};
    DragFrameTo(moved);
    ExpectFrameAt(moved);
    ASSERT_EQ(Stop(run), 0);
    const std::string saved = run.Read("orvik.ini");
    EXPECT_EQ(IniValue(saved, "Form", "Left"), "150") << saved;
    EXPECT_EQ(IniValue(saved, "Form", "Top"), "90") << saved;
}

}
