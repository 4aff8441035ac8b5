#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/vcl/MachineLock.h"
#include "platform/vcl/TIniFile.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/ProgramSpawn.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WindowSearch.h"

extern char** environ;

namespace {

constexpr int FormLeft = 30, FormTop = 40, FormWidth = 178, FormHeight = 343;

// The form's client area, read back from the X server.
Screenshot OfForm()
{
    return Screenshot::Take(FormLeft, FormTop, FormWidth, FormHeight);
}

int Luminance(const Screenshot& shot, int x, int y)
{
    const unsigned char* p = shot.Pixel(x, y);
    return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
}

// The darkest pixel of a rectangle of the form: text is near black, disabled text grey.
int Darkest(const Screenshot& shot, int left, int top, int right, int bottom)
{
    int darkest = 255;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            darkest = std::min(darkest, Luminance(shot, x, y));
    return darkest;
}

constexpr int Black = 60;      // darker than this: enabled text
constexpr int Faded = 120;     // lighter than this: disabled text or nothing

class SettingsTool : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";
    }

    void TearDown() override
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // With its error output in stderr.txt of the working directory.
    void Start()
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int spawned = SpawnProgram(pid, ORVIK_RUN_DIR "/orvikconf", environ, &actions);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0);
        ASSERT_EQ(std::system((FindWindowsCommand("^KorvaneConfig$", pid) + " > /dev/null").c_str()), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    static void Click(int x, int y)
    {
        const std::string command =
            "xdotool mousemove " + std::to_string(FormLeft + x) + " " + std::to_string(FormTop + y) + " click 1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

    // The exit status within thirty seconds (a loaded machine may be slow to save), 128 for a
    // signal, -1 while it still runs.
    int ExitStatus()
    {
        for (int i = 0; i < 600; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

    pid_t pid = 0;
};

TEST_F(SettingsTool, ClicksThroughAChangeAndWritesTheFileAtClose)
{
    const ScratchDirectory scratch;
    scratch.Write("orvik.ini", "[Conf]\nTop=40\nLeft=30\n[Screen]\nWindowMode=1\nNoVSync=0\n[Etc]\nHiScore=123\n");
    Start();

    const Screenshot opened = OfForm();
    ASSERT_EQ(opened.width, FormWidth);
    ASSERT_EQ(opened.height, FormHeight);
    EXPECT_LT(Darkest(opened, 16, 8, 120, 20), Black) << "screen-mode caption";
    EXPECT_LT(Darkest(opened, 24, 24, 150, 70), Black) << "screen-mode items";
    EXPECT_LT(Darkest(opened, 16, 80, 100, 92), Black) << "frame-rate caption";
    EXPECT_LT(Darkest(opened, 24, 96, 150, 166), Black) << "frame-rate items";
    EXPECT_GT(Darkest(opened, 40, 264, 137, 281), Faded) << "the ignore-vsync box is disabled in window mode";
    EXPECT_LT(Darkest(opened, 40, 288, 169, 305), Black) << "boot-check caption";
    EXPECT_LT(Darkest(opened, 70, 316, 110, 334), Black) << "OK";
    EXPECT_GT(Darkest(opened, 4, 172, 174, 258), Faded) << "the gap between the frame rate and the boxes";

    Click(60, 58);  // フルスクリーンモード
    const Screenshot fullScreen = OfForm();
    EXPECT_LT(Darkest(fullScreen, 40, 264, 137, 281), Black) << "the ignore-vsync box is enabled in full screen";
    EXPECT_GT(Darkest(fullScreen, 40, 96, 150, 166), Faded) << "the frame rate is disabled with the vsync";

    Click(40, 272);  // 垂直同期を無視
    Click(60, 154);  // 40フレーム/秒
    Click(40, 296);  // ブート時のROMチェック
    const Screenshot changed = OfForm();
    EXPECT_LT(Darkest(changed, 40, 96, 150, 166), Black) << "ignoring the vsync enables the frame rate";
    Click(88, 324);  // OK
    ASSERT_EQ(ExitStatus(), 0);

    const TIniFile ini("./orvik.ini");
    EXPECT_EQ(ini.ReadInteger("Conf", "Top", -1), FormTop);
    EXPECT_EQ(ini.ReadInteger("Conf", "Left", -1), FormLeft);
    EXPECT_EQ(ini.ReadInteger("Screen", "WindowMode", -1), 0);
    EXPECT_EQ(ini.ReadInteger("Screen", "NoVSync", -1), 1);
    EXPECT_EQ(ini.ReadInteger("Screen", "FPS", -1), 2);
    EXPECT_EQ(ini.ReadInteger("Boot", "Romcheck", -1), 0);
    EXPECT_EQ(ini.ReadInteger("Etc", "HiScore", -1), 123);
}

TEST_F(SettingsTool, CtrlCSigtermAndSighupCloseItAndWriteTheFile)
{
    for (const StopSignal& stop : StopSignals) {
        SCOPED_TRACE(sigabbrev_np(stop.signal));
        const ScratchDirectory scratch;
        scratch.Write("orvik.ini", "[Conf]\nTop=40\nLeft=30\n\n[Screen]\nFPS=0\n");
        Start();
        ASSERT_TRUE(SendStopSignal(pid, stop));
        ASSERT_EQ(ExitStatus(), 0);
        EXPECT_EQ(scratch.Read("orvik.ini"),
            "[Conf]\nTop=40\nLeft=30\n\n[Screen]\nFPS=0\nWindowMode=1\nNoVSync=1\n\n[Boot]\nRomcheck=1\n");
    }
}

// A stop signal may come with nobody at the screen: a save that fails then shows no box, neither
// when the signal closes the dialog nor when it comes while the box of a failed save at OK waits.
// The failure is said on stderr and the tool ends by itself with status 1.
TEST_F(SettingsTool, ASaveThatFailsAfterAStopSignalShowsNoBoxAndEndsWithAFailure)
{
    namespace fs = std::filesystem;
    const std::string original = "[Conf]\nTop=40\nLeft=30\n";
    struct Row {
        std::string name;
        StopSignal stop;
        bool afterOk;
    };
    std::vector<Row> rows;
    for (const StopSignal& stop : StopSignals)
        rows.push_back({sigabbrev_np(stop.signal), stop, false});
    rows.push_back({"TERM while the box of OK waits", {SIGTERM, 1}, true});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ScratchDirectory scratch;
        scratch.Write("orvik.ini", original);
        fs::permissions("orvik.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        Start();
        if (row.afterOk) {
            Click(88, 324);  // OK
            ASSERT_EQ(std::system((FindWindowsCommand("^orvikconf$", pid) + " > /dev/null").c_str()), 0)
                << "no message box";
        }
        ASSERT_TRUE(SendStopSignal(pid, row.stop));
        ASSERT_EQ(ExitStatus(), 1);
        EXPECT_EQ(scratch.Read("stderr.txt"),
            "orvikconf: not all the settings were saved: Unable to write to ./orvik.ini: Permission denied\n");
        EXPECT_EQ(scratch.Read("orvik.ini"), original);
    }
}

// Settings held by a save that stalls keep the dialog's start from reading them: it says so, shows
// the defaults, and at its close writes none of them over the file.
TEST_F(SettingsTool, SettingsItCannotReadAreSaidAndLeftAsTheyAre)
{
    const ScratchDirectory scratch;
    const std::string original = "[Screen]\nWindowMode=0\n";
    scratch.Write("orvik.ini", original);
    MachineLock stalled(scratch.Path() / "orvik.ini");
    ASSERT_EQ(stalled.TryTake(), Lock::Taken);
    Start();
    ASSERT_TRUE(SendStopSignal(pid, {SIGTERM, 1}));
    ASSERT_EQ(ExitStatus(), 1);
    const std::string why = "./orvik.ini has been locked by another process for 5 seconds";
    EXPECT_EQ(scratch.Read("stderr.txt"),
              "orvikconf: ./orvik.ini could not be read (" + why +
                  "): the dialog shows the default settings and leaves the file as it is\n"
                  "orvikconf: not all the settings were saved: Unable to write to ./orvik.ini: it could not be read (" +
                  why + "), so it is left as it is\n");
    EXPECT_EQ(scratch.Read("orvik.ini"), original);
}

// The display lost under the open dialog, on an X server of the test's own: the server ends, or
// another program destroys the window. The file is written as at a close, with the place the
// window last had, and the tool says why and ends with status 1.
TEST_F(SettingsTool, LosingTheDisplayWritesTheFileAndEndsWithAFailure)
{
    for (const bool serverEnds : {true, false}) {
        SCOPED_TRACE(serverEnds ? "the X server ends" : "another program destroys the window");
        const ScratchDirectory scratch;
        scratch.Write("orvik.ini", "[Conf]\nTop=40\nLeft=30\n\n[Screen]\nFPS=0\n");
        PrivateDisplay display;
        ASSERT_FALSE(display.Name().empty()) << "no Xvfb";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_EQ(SpawnProgram(pid, ORVIK_RUN_DIR "/orvikconf", EnvironmentWith({"DISPLAY=" + display.Name()}), &actions), 0);
        posix_spawn_file_actions_destroy(&actions);
        std::string shown = display.Run(FindWindowsCommand("^KorvaneConfig$", pid));
        ASSERT_FALSE(shown.empty()) << "no dialog";
        const std::string dialog = shown.substr(0, shown.find('\n'));
        display.Run("xdotool windowmove " + dialog + " 100 80");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));

        if (serverEnds)
            display.End();
        else
            display.Run("xdotool windowclose " + dialog);
        ASSERT_EQ(ExitStatus(), 1);

        const std::string reason = serverEnds ? "the connection to the X display " + display.Name() + " was lost"
                                              : "the main window was destroyed by another program";
        const std::string errors = scratch.Read("stderr.txt");
        EXPECT_NE(errors.find("orvikconf: " + reason + "; the program ends\n"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
        EXPECT_EQ(scratch.Read("orvik.ini"),
            "[Conf]\nTop=80\nLeft=100\n\n[Screen]\nFPS=0\nWindowMode=1\nNoVSync=1\n\n[Boot]\nRomcheck=1\n");
    }
}

// The save at close writes through a link to the file it names; a read-only file is reported,
// stays as it was, and the tool ends with a failure status.
TEST_F(SettingsTool, SavesThroughALinkAndReportsAReadOnlyFile)
{
    namespace fs = std::filesystem;
    const ScratchDirectory scratch;
    const std::string original = "[Conf]\nTop=40\nLeft=30\n";
    scratch.Write("settings/orvik.ini", original);
    fs::create_symlink("settings/orvik.ini", "orvik.ini");
    Start();
    Click(88, 324);  // OK
    ASSERT_EQ(ExitStatus(), 0);
    EXPECT_TRUE(fs::is_symlink("orvik.ini"));
    EXPECT_EQ(TIniFile("settings/orvik.ini").ReadInteger("Boot", "Romcheck", -1), 1);

    scratch.Write("settings/orvik.ini", original);
    fs::permissions("settings/orvik.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Start();
    Click(88, 324);  // OK
    ASSERT_EQ(std::system(("box=$(" + FindWindowsCommand("^orvikconf$", pid) + " | head -1) && [ -n \"$box\" ] && sleep 0.3 && "
                           "xdotool windowfocus --sync $box key Return").c_str()),
              0)
        << "no message box";
    EXPECT_EQ(ExitStatus(), 1);
    EXPECT_EQ(scratch.Read("settings/orvik.ini"), original);
    EXPECT_EQ(scratch.Read("stderr.txt"),
        "orvikconf: not all the settings were saved: Unable to write to ./orvik.ini: Permission denied\n");
}

}
