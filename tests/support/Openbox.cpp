/*
 * Runs openbox in a private temporary home on a given display and waits until it has taken the
 * display. Start spawns it with its config and cache under that home and a startup command that
 * creates a marker file. End stops it, and the destructor also removes the home.
 */
#include "tests/support/Openbox.h"

#include <chrono>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
// After GoogleTest, whose names Xlib's macros would take.
#include <X11/Xlib.h>

#include "platform/win32/WindowManager.h"
#include "tests/support/Eventually.h"
#include "tests/support/ProgramSpawn.h"

using namespace std::chrono_literals;

Openbox::Openbox()
{
    std::string name = (std::filesystem::temp_directory_path() / "orvik-openbox-XXXXXX").string();
    if (mkdtemp(name.data()) != nullptr)
        home = name;
}

Openbox::~Openbox()
{
    End();
    if (!home.empty())
        std::filesystem::remove_all(home);
}

void Openbox::Start(const std::string& display, bool replace)
{
    // A failed ASSERT returns from Start only; the caller goes on.
    ASSERT_FALSE(home.empty()) << "no folder for openbox";
    const std::filesystem::path started = home / "started";
    // A marker left by an earlier start would let the wait below pass too soon.
    std::filesystem::remove(started);
    std::vector<std::string> environment = EnvironmentWith({"DISPLAY=" + display,
        "XDG_CONFIG_HOME=" + (home / "config").string(), "XDG_CACHE_HOME=" + (home / "cache").string()});
    std::vector<char*> variables;
    for (std::string& variable : environment)
        variables.push_back(variable.data());
    variables.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string startup = "touch " + started.string();
    char name[] = "openbox";
    char startupOption[] = "--startup";
    char replaceOption[] = "--replace";
    // Without replace, the null ends argv after the startup command.
    char* argv[] = {name, startupOption, startup.data(), replace ? replaceOption : nullptr, nullptr};
    // posix_spawnp overwrites pid, so the running window manager's pid is kept in order to wait
    // for it to exit.
    const pid_t previous = pid;
    const int spawned = posix_spawnp(&pid, name, &actions, nullptr, argv, variables.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0) << "openbox cannot be started (setup.sh installs it)";
    if (replace) {
        ASSERT_TRUE(Eventually(20s, [&] { return waitpid(previous, nullptr, WNOHANG) == previous; }))
            << "the window manager running did not give way";
    }
    Display* check = XOpenDisplay(display.c_str());
    ASSERT_NE(check, nullptr) << "cannot open " << display;
    // Both the startup marker and the display's own check must hold within 20 seconds.
    const bool runs = Eventually(20s, [&] {
        return std::filesystem::exists(started) && WindowManagerRuns(check, DefaultRootWindow(check));
    });
    XCloseDisplay(check);
    ASSERT_TRUE(runs) << "openbox did not take the display";
}

void Openbox::End()
{
    EndProgram(pid, 10s);
}
