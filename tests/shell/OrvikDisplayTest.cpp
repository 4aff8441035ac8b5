// The real program, started in a fresh working directory and driven with X events: what it leaves
// in korvane.log and ./orvik.ini, and what it shows.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/vcl/MachineLock.h"
#include "tests/support/WindowClose.h"
#include "tests/support/Eventually.h"
#include "tests/support/LockHolder.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/ProgramSpawn.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WindowSearch.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            text += buffer;
        pclose(pipe);
    }
    return text;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

Screenshot OfField()
{
    return Screenshot::Take(0, 0, 640, 480);
}

int White(const Screenshot& shot, int left, int top, int right, int bottom)
{
    return shot.Count(left, top, right, bottom, [](const unsigned char* p) { return p[0] > 240 && p[1] > 240 && p[2] > 240; });
}

int Lit(const Screenshot& shot, int left, int top, int right, int bottom)
{
    return shot.Count(left, top, right, bottom, [](const unsigned char* p) { return p[0] + p[1] + p[2] > 60; });
}

// The trace of a start with every sheet and sound and no pad, and of its exit. A value written as
// "*" is a handle or an address: any hexadecimal value matches it.
std::string ExpectedTrace(const std::string& displayWidth, const std::string& displayHeight)
{
    std::string trace = R"(Korvane  Debug log.
2026 orvik developers

<TalWin::twInitialize>
<TalX::txInitializeX>
 <Load d3d8.dll>
  hInstD3D8 =*
 <GetProcAddress>
  Direct3DCreate8 =*
 <Direct3DCreate8>
  txmI8 =*
 <GetAdapterDisplayMode>
  width        =)" + displayWidth + R"(
  height       =)" + displayHeight + R"(
  refrash rate =0
  format       =22
 <CreateDevice>
  [OK]
  txmDev8 =*
<TalX::txInitializeTexture>
 [OK]
)";
    for (int slot = 0; slot < 5; ++slot)
        trace += "<TalX::txLoadTexture>\n [OK] TexArray =" + std::to_string(slot) + "\n";
    trace += R"(<TalSprite::TalSprite>
 cellNum    =200
 bufferSize =24576
 mCellArray    =*
 mBuffer       =*
 mSpriteOfs    =0.000000
<TalInput::TalInput>
<TalInput::CreateInterface>
 <Load dinput8.dll>
  hInstDI8 =*
 <GetProcAddress>
  DirectInput8Create =*
 <DirectInput8Create>
 [OK]
<TalInput::tiCreateKeyDevice>
 <CreateDevice>
 [OK]
 <SetDataFormat>
 [OK]
 <SetCooperativeLevel>
 [OK]
<TalInput::tiCreatePadDevice>
 <EnumDevices>
 [NG]
<TalWave::twInitializeWave>
 <CoInitialize>
 [OK]
<TalWave::CreatePerformance>
 <CoCreateInstance (CLSID_DirectMusicPerformance)>
 [OK]
 <InitAudio>
 [OK]
 <GetDefaultAudioPath>
 [OK]
 <SetGlobalParam>
 [OK]
 <CoCreateInstance (CLSID_DirectMusicLoader)>
 [OK]
 <GetCurrentDirectory>
 [OK]
 <SetSearchDirectory>
 [OK]
)";
    for (int slot = 0; slot < 18; ++slot) {
        trace += "<TalWave::twLoadSegment>\n LOAD INDEX =" + std::to_string(slot) +
            "\n <LoadObjectFromFile>\n [LOAD OK]\n <Download>\n [DOWNLOAD OK]\n";
        if (slot <= 3 || slot == 6)
            trace += " <SetLoopPoints>\n [OK]\n <SetRepeats>\n [OK]\n";
    }
    trace += R"(<TalEngine::teInitializeTalEngine>
<TalEngine::teDisposeTalEngine>
<TalWave::twDisposeWave>
<TalInput::~TalInput>
<TalSprite::~TalSprite>
<TalX::txDisposeTexture>
<TalX::txDisposeX>
<TalWin::twDispose>

End of Log.
)";
    return trace;
}

void ExpectTrace(const std::string& actualText, const std::string& expectedText)
{
    const std::vector<std::string> actual = Lines(actualText);
    const std::vector<std::string> expected = Lines(expectedText);
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
        const std::string& want = expected[i];
        if (want.ends_with("=*")) {
            const std::string prefix = want.substr(0, want.size() - 1);
            const std::string value = actual[i].starts_with(prefix) ? actual[i].substr(prefix.size()) : "";
            EXPECT_TRUE(!value.empty() && value.find_first_not_of("0123456789abcdef") == std::string::npos)
                << "line " << i + 1 << ": " << actual[i] << " for " << want;
        } else {
            EXPECT_EQ(actual[i], want) << "line " << i + 1;
        }
    }
    EXPECT_EQ(actual.size(), expected.size());
}

constexpr const char* FirstStartIni =
    "[Form]\nTop=0\nLeft=0\n\n[Screen]\nFPS=1\nWindowMode=1\nNoVSync=1\nSpriteOfs=0\n\n[Boot]\nRomcheck=1\n\n"
    "[Etc]\nHiScore=0\n";

// This process's soft file-size limit (ulimit -f) while it lives: a program started meanwhile keeps it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &before);
        const rlimit lower{bytes, before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before{};
};

// The menu pops up at the pointer: its items are 17 pixels apart, the separator between the rates
// and the About box.
constexpr int MenuX = 200, MenuY = 200, ItemStep = 17;

class Orvik : public testing::Test {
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

    void LinkAssets(bool sheets = true) const
    {
        if (sheets)
            fs::create_directory_symlink(fs::path(ORVIK_RUN_DIR) / "pixel", scratch.Path() / "pixel");
        fs::create_directory_symlink(fs::path(ORVIK_RUN_DIR) / "snd", scratch.Path() / "snd");
    }

    // What the program's standard descriptors are when it starts.
    using Descriptors = std::function<void(posix_spawn_file_actions_t&)>;

    static void ErrorsToFile(posix_spawn_file_actions_t& actions)
    {
        posix_spawn_file_actions_addopen(&actions, 2, "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }

    // Starts the program, by default with its error output in stderr.txt, and waits for its window.
    void Start(const std::string& audioDriver = "dummy", const Descriptors& descriptors = ErrorsToFile)
    {
        Spawn(audioDriver, descriptors);
        window = Output(FindWindowsCommand("^KorvaneNewVer\\.$", pid) + " | head -1");
        ASSERT_FALSE(window.empty()) << "no main window";
        window.pop_back();
    }

    // On the suite's display unless another one is named.
    void Spawn(const std::string& audioDriver, const Descriptors& descriptors = ErrorsToFile,
               const std::string& display = "")
    {
        std::vector<std::string> variables = {"SDL_AUDIODRIVER=" + audioDriver};
        if (!display.empty())
            variables.push_back("DISPLAY=" + display);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        descriptors(actions);
        const int spawned = SpawnProgram(pid, ORVIK_RUN_DIR "/orvik", EnvironmentWith(variables), &actions);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0);
    }

    // Without a window manager the full-screen window is made anew, unnamed and over everything:
    // it is the top-level window as large as the screen.
    void StartFullScreen()
    {
        Spawn("dummy");
        const std::string size = Output("xdotool getdisplaygeometry | tr ' ' x");
        const std::string find = "xwininfo -root -children | awk '$0 ~ /  " + size.substr(0, size.size() - 1) +
            "\\+0\\+0 / {print $1}' | head -1";
        for (int attempt = 0; attempt < 50; ++attempt) {
            window = Output(find);
            if (!window.empty()) {
                window.pop_back();
                return;
            }
            std::this_thread::sleep_for(100ms);
        }
        FAIL() << "no full-screen window";
    }

    void Focus() const { std::system(("xdotool windowfocus --sync " + window).c_str()); }

    // Holds Esc over the main window until the program has gone; its exit status, or -1.
    int Quit()
    {
        for (int attempt = 0; attempt < 20 && pid > 0; ++attempt) {
            Focus();
            std::system("xdotool keydown Escape sleep 0.1 keyup Escape");
            const int status = Exited(1s);
            if (status >= 0)
                return status;
        }
        return -1;
    }

    int Exited(std::chrono::milliseconds within)
    {
        for (auto waited = 0ms; waited <= within; waited += 20ms) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

    // The game answers events once its start-up is done and it draws.
    static void WaitUntilDrawing()
    {
        ASSERT_TRUE(ShowsWithin(20s, [](const Screenshot& shot) { return Lit(shot, 0, 0, 640, 480) > 50; }));
    }

    // Right-clicks and waits for the menu to open at the pointer.
    static void OpenMenu(int x, int y)
    {
        std::system(("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 3").c_str());
        // Built piece by piece: GCC 12 warns wrongly about "literal" + std::string here.
        std::string at = "+";
        at += std::to_string(x);
        at += "+";
        at += std::to_string(y);
        at += " ";
        ASSERT_TRUE(Eventually(20s, [&] { return Output("xwininfo -root -children").find(at) != std::string::npos; }))
            << "no menu";
    }

    static bool AboutBoxShown()
    {
        const std::vector<std::string> names = VisibleWindowNames();
        return std::find(names.begin(), names.end(), "バージョン情報") != names.end();
    }

    static void OpenAboutBox()
    {
        OpenMenu(MenuX, MenuY);
        Click(MenuX + 30, MenuY + ItemStep * 3 + 9);  // バージョン情報
        ASSERT_TRUE(Eventually(20s, AboutBoxShown));
    }

    static void Click(int x, int y)
    {
        std::system(("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1").c_str());
        std::this_thread::sleep_for(300ms);
    }

    // Polls the screen until the test holds; false after the time is up.
    static bool ShowsWithin(std::chrono::seconds time, const std::function<bool(const Screenshot&)>& test)
    {
        for (auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < time;) {
            if (test(OfField()))
                return true;
            std::this_thread::sleep_for(200ms);
        }
        return false;
    }

    static std::vector<std::string> VisibleWindowNames()
    {
        return Lines(Output("xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null"));
    }

    ScratchDirectory scratch;
    pid_t pid = 0;
    std::string window;
};

TEST_F(Orvik, FirstStartAndEscLeaveTheWholeTraceAndTheDefaultSettings)
{
    LinkAssets();
    Start();
    EXPECT_EQ(Output("xdotool getwindowgeometry " + window + " | tail -2"),
              "  Position: 0,0 (screen: 0)\n  Geometry: 640x480\n");
    const std::vector<std::string> display = Lines(Output("xdotool getdisplaygeometry | tr ' ' '\\n'"));
    ASSERT_EQ(display.size(), 2u);
    const std::string trace = ExpectedTrace(display[0], display[1]);
    WaitUntilDrawing();
    {
        SCOPED_TRACE("every start-up line is in the file while the game runs");
        ExpectTrace(scratch.Read("korvane.log"), trace.substr(0, trace.find("<TalEngine::teDisposeTalEngine>")));
    }
    ASSERT_EQ(Quit(), 0);

    ExpectTrace(scratch.Read("korvane.log"), trace);
    EXPECT_EQ(scratch.Read("orvik.ini"), FirstStartIni);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(static_cast<mode_t>(fs::status(scratch.Path() / "orvik.ini").permissions()), 0644 & ~mask);
}

TEST_F(Orvik, KeepsTheSettingsToolsKeysAddsItsOwnAndClampsTheFrameRate)
{
    LinkAssets();
    scratch.Write("orvik.ini", "[Conf]\nTop=40\nLeft=30\n\n[Screen]\nWindowMode=1\nNoVSync=0\nFPS=7\n\n"
                               "[Boot]\nRomcheck=0\n");
    Start();
    ASSERT_EQ(Quit(), 0) << "the ticks run with a frame rate out of range";
    EXPECT_EQ(scratch.Read("orvik.ini"),
              "[Conf]\nTop=40\nLeft=30\n\n[Screen]\nWindowMode=1\nNoVSync=0\nFPS=2\nSpriteOfs=0\n\n"
              "[Boot]\nRomcheck=0\n\n[Form]\nTop=0\nLeft=0\n\n[Etc]\nHiScore=0\n");

    // The second start takes the stored position and writes every value back unchanged: a save
    // that changes nothing leaves the file as it was, not even replaced by the same bytes.
    scratch.Write("orvik.ini", "[Form]\nTop=50\nLeft=60\n\n[Screen]\nFPS=0\nWindowMode=1\nNoVSync=1\nSpriteOfs=0.5\n\n"
                               "[Boot]\nRomcheck=0\n\n[Etc]\nHiScore=4321\n");
    struct stat before {};
    ASSERT_EQ(stat((scratch.Path() / "orvik.ini").c_str(), &before), 0);
    Start();
    EXPECT_EQ(Output("xdotool getwindowgeometry " + window + " | sed -n 2p"), "  Position: 60,50 (screen: 0)\n");
    ASSERT_EQ(Quit(), 0);
    struct stat after {};
    ASSERT_EQ(stat((scratch.Path() / "orvik.ini").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(scratch.Read("orvik.ini"), "[Form]\nTop=50\nLeft=60\n\n[Screen]\nFPS=0\nWindowMode=1\nNoVSync=1\n"
                                         "SpriteOfs=0.5\n\n[Boot]\nRomcheck=0\n\n[Etc]\nHiScore=4321\n");
    EXPECT_NE(scratch.Read("korvane.log").find(" mSpriteOfs    =0.500000\n"), std::string::npos);
}

TEST_F(Orvik, RunsSilentWithoutAnAudioDevice)
{
    LinkAssets();
    Start("no-such-driver");
    ASSERT_EQ(Quit(), 0);
    const std::string log = scratch.Read("korvane.log");
    EXPECT_NE(log.find("<TalWave::CreatePerformance>\n <CoCreateInstance (CLSID_DirectMusicPerformance)>\n [OK]\n"
                       " <InitAudio>\n [NG]\n<TalEngine::teInitializeTalEngine>\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("<TalWave::twLoadSegment>"), std::string::npos);
    EXPECT_EQ(scratch.Read("orvik.ini"), FirstStartIni);
}

// Started where its sprite sheets and sounds are not, or some of them, the game runs on without them
// and says once on stderr which it cannot read, where it looked and where the build makes them.
TEST_F(Orvik, RunsWithoutTheFilesItCannotReadAndSaysWhich)
{
    const fs::path run = fs::canonical(ORVIK_RUN_DIR);
    const std::string lookedIn = "orvik: cannot read in " + fs::canonical(scratch.Path()).string() + ": ";
    const std::string whereTheyAre =
        ". The game runs without them; the build makes them in " + run.string() + ", beside the program: start it there.\n";
    const struct {
        const char* name;
        std::function<void()> make;
        std::string said;
        std::vector<std::string> notLoaded;
    } cases[] = {
        {"every file there", [&] { LinkAssets(); }, "", {}},
        {"started in a folder without them", [] {},
         lookedIn + "all five sprite sheets (pixel/) and all 18 sounds (snd/): No such file or directory" + whereTheyAre,
         {"pixel/title.bmp", "pixel/sys.bmp", "pixel/chr.bmp", "pixel/chr2.bmp", "pixel/chr3.bmp"}},
        {"the sheets missing", [&] { LinkAssets(false); },
         lookedIn + "all five sprite sheets (pixel/): No such file or directory" + whereTheyAre,
         {"pixel/title.bmp", "pixel/sys.bmp", "pixel/chr.bmp", "pixel/chr2.bmp", "pixel/chr3.bmp"}},
        {"a directory in one sheet's place and one sound missing",
         [&] {
             fs::create_directory("pixel");
             for (const char* sheet : {"title.bmp", "chr.bmp", "chr2.bmp", "chr3.bmp"})
                 fs::create_symlink(run / "pixel" / sheet, fs::path("pixel") / sheet);
             fs::create_directory("pixel/sys.bmp");
             fs::create_directory("snd");
             for (const auto& sound : fs::directory_iterator(run / "snd"))
                 if (sound.path().filename() != "se03.wav")
                     fs::create_symlink(sound.path(), "snd" / sound.path().filename());
         },
         lookedIn + "pixel/sys.bmp: Is a directory; snd/se03.wav: No such file or directory" + whereTheyAre,
         {"pixel/sys.bmp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"pixel", "snd", "korvane.log", "orvik.ini", "stderr.txt"})
            fs::remove_all(scratch.Path() / name);
        c.make();
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_EQ(Quit(), 0);
        EXPECT_EQ(scratch.Read("stderr.txt"), c.said);
        const std::string log = scratch.Read("korvane.log");
        for (const std::string& sheet : c.notLoaded)
            EXPECT_NE(log.find("<TalX::txLoadTexture>\n [ERR] " + sheet + "\n"), std::string::npos) << sheet;
        EXPECT_NE(log.find("\nEnd of Log.\n"), std::string::npos);
        EXPECT_EQ(scratch.Read("orvik.ini"), FirstStartIni);
    }
}

// A directory in the log's place cannot be opened as a file, not even by root.
TEST_F(Orvik, RunsWhenTheLogCannotBeWritten)
{
    LinkAssets();
    fs::create_directory(scratch.Path() / "korvane.log");
    Start();
    ASSERT_EQ(Quit(), 0);
    EXPECT_TRUE(fs::is_empty(scratch.Path() / "korvane.log"));
    EXPECT_EQ(scratch.Read("orvik.ini"), FirstStartIni);
}

// Started without its standard descriptors, with its error output a pipe that nobody reads, or with
// a pipe in the log's place, the game starts, runs until Esc and saves. Without an audio driver it
// writes a message at start, which must neither stop it nor land in the log.
TEST_F(Orvik, RunsWhateverItsStandardDescriptorsAndLogAre)
{
    LinkAssets();
    int unread[2];
    ASSERT_EQ(pipe2(unread, O_CLOEXEC), 0);
    close(unread[0]);
    const auto closed = [](std::vector<int> descriptors) {
        return [=](posix_spawn_file_actions_t& actions) {
            for (const int descriptor : descriptors)
                posix_spawn_file_actions_addclose(&actions, descriptor);
        };
    };
    const struct {
        const char* name;
        const char* audioDriver;
        Descriptors descriptors;
        bool logIsPipe;
    } cases[] = {
        {"stdout and stderr closed", "nosuchdriver", closed({1, 2}), false},
        {"all three closed", "nosuchdriver", closed({0, 1, 2}), false},
        {"stderr a pipe nobody reads", "nosuchdriver",
         [&](posix_spawn_file_actions_t& actions) { posix_spawn_file_actions_adddup2(&actions, unread[1], 2); }, false},
        {"a pipe as korvane.log", "dummy", ErrorsToFile, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"korvane.log", "orvik.ini", "stderr.txt"})
            fs::remove(scratch.Path() / name);
        if (c.logIsPipe) {
            ASSERT_EQ(mkfifo("korvane.log", 0644), 0);
        }
        ASSERT_NO_FATAL_FAILURE(Start(c.audioDriver, c.descriptors));
        ASSERT_NO_FATAL_FAILURE(WaitUntilDrawing());
        EXPECT_EQ(Exited(500ms), -1) << "ended by itself";
        ASSERT_EQ(Quit(), 0);
        EXPECT_EQ(scratch.Read("orvik.ini"), FirstStartIni);
        if (c.logIsPipe) {
            EXPECT_EQ(fs::status("korvane.log").type(), fs::file_type::fifo);
            const std::string errors = scratch.Read("stderr.txt");
            const std::string message = "orvik: running without a log: korvane.log: Invalid argument\n";
            EXPECT_NE(errors.find(message), std::string::npos) << errors;
            EXPECT_EQ(errors.find("korvane.log"), errors.rfind("korvane.log")) << "said once: " << errors;
        } else {
            const std::string log = scratch.Read("korvane.log");
            EXPECT_TRUE(log.ends_with("<TalWin::twDispose>\n\nEnd of Log.\n")) << log;
            EXPECT_EQ(log.find("orvik:"), std::string::npos) << log;
        }
    }
    close(unread[1]);
}

// A settings file that cannot be replaced: the save at exit says why, the program ends with a
// failure status and the file stays as it was. The superuser may write any file, but not one whose
// mode makes it read-only. A lock that another process never lets go is waited for a few seconds;
// one held on the settings themselves by a save that stalls keeps the start from reading them: the
// game says so, runs on the defaults and writes none of them over the file.
TEST_F(Orvik, ReportsSettingsThatCannotBeSavedAndEndsWithAFailure)
{
    LinkAssets();
    const fs::path ini = scratch.Path() / "orvik.ini";
    const fs::path saving = scratch.Path() / "orvik.ini.saving";
    std::optional<LockHolder> holder;
    std::optional<FileSizeLimit> limit;
    std::optional<MachineLock> stalled;
    const std::string unread = "./orvik.ini could not be read (./orvik.ini has been locked by another process for 5 "
                               "seconds): the game runs on the default settings and leaves the file as it is";
    std::string large = "[Etc]\nHiScore=5\n[Pad]\n";
    for (int key = 0; large.size() < 1'400'000; ++key)
        large += "Key" + std::to_string(key) + "=1\n";
    const struct {
        const char* name;
        std::function<void()> make;
        const char* reason;
        std::function<bool()> kept;
    } cases[] = {
        {"directory", [&] { fs::create_directory(ini); }, "Is a directory", [&] { return fs::is_directory(ini); }},
        {"read-only file",
         [&] {
             scratch.Write("orvik.ini", "[Etc]\nHiScore=5\n");
             fs::permissions(ini, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         "Permission denied",
         [&] {
             return scratch.Read("orvik.ini") == "[Etc]\nHiScore=5\n" &&
                 fs::status(ini).permissions() == (fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         }},
        {"link to the null device", [&] { fs::create_symlink("/dev/null", ini); }, "Invalid argument",
         [&] { return fs::is_symlink(ini) && fs::read_symlink(ini) == "/dev/null"; }},
        {"temporary file locked by another process",
         [&] {
             scratch.Write("orvik.ini", "[Etc]\nHiScore=5\n");
             holder.emplace(saving);
         },
         "./orvik.ini.saving has been locked by another process for 5 seconds",
         [&] { return scratch.Read("orvik.ini") == "[Etc]\nHiScore=5\n"; }},
        {"file larger than the file-size limit",
         [&] {
             scratch.Write("orvik.ini", large);
             limit.emplace(1'024'000);
         },
         "./orvik.ini.saving: File too large", [&] { return scratch.Read("orvik.ini") == large; }},
        {"settings held by a save that stalls",
         [&] {
             scratch.Write("orvik.ini", "[Etc]\nHiScore=5\n");
             stalled.emplace(ini);
             ASSERT_EQ(stalled->TryTake(), Lock::Taken);
         },
         "it could not be read (./orvik.ini has been locked by another process for 5 seconds), so it is left as it is",
         [&] {
             return scratch.Read("orvik.ini") == "[Etc]\nHiScore=5\n" &&
                 scratch.Read("stderr.txt").starts_with("orvik: " + unread + "\n") &&
                 scratch.Read("korvane.log").find("\n [ERR] " + unread + "\n") != std::string::npos;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        holder.reset();
        stalled.reset();
        fs::remove_all(ini);
        fs::remove(saving);
        c.make();
        Start();
        limit.reset();
        Focus();
        std::system("xdotool keydown Escape sleep 0.1 keyup Escape");
        std::string box = Output(FindWindowsCommand("^Korvane NewVer\\.$", pid) + " | head -1");
        ASSERT_FALSE(box.empty()) << "no message box";
        box.pop_back();
        EXPECT_EQ(Exited(0ms), -1) << "the box waits for the player";
        std::system(("xdotool windowfocus --sync " + box + " key Return").c_str());
        EXPECT_EQ(Exited(30s), 1);
        EXPECT_NE(scratch.Read("stderr.txt").find(std::string("orvik: not all the settings were saved: Unable to write "
                                                              "to ./orvik.ini: ") + c.reason),
                  std::string::npos)
            << scratch.Read("stderr.txt");
        EXPECT_TRUE(c.kept());
        EXPECT_EQ(fs::exists(saving), holder.has_value()) << "a temporary file of ours was left";
        // The box told the player; the log ends as after any shut-down.
        EXPECT_TRUE(scratch.Read("korvane.log").ends_with("<TalWin::twDispose>\n\nEnd of Log.\n"));
    }
}

// The save at exit writes through a link to the file it names, keeping that file's mode, and takes
// over the temporary file that a save killed half-way left beside it.
TEST_F(Orvik, SavesThroughALinkAndTakesOverWhatAKilledSaveLeft)
{
    LinkAssets();
    scratch.Write("settings/orvik.ini", "[Etc]\nHiScore=5\n");
    scratch.Write("settings/orvik.ini.saving", "[Form]\nTo");
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(scratch.Path() / "settings/orvik.ini", mode);
    fs::create_symlink("settings/orvik.ini", scratch.Path() / "orvik.ini");
    Start();
    ASSERT_EQ(Quit(), 0);
    EXPECT_TRUE(fs::is_symlink(scratch.Path() / "orvik.ini"));
    EXPECT_EQ(scratch.Read("settings/orvik.ini"),
              "[Etc]\nHiScore=5\n\n[Form]\nTop=0\nLeft=0\n\n[Screen]\nFPS=1\nWindowMode=1\nNoVSync=1\nSpriteOfs=0\n\n"
              "[Boot]\nRomcheck=1\n");
    EXPECT_EQ(fs::status(scratch.Path() / "settings/orvik.ini").permissions(), mode);
    EXPECT_FALSE(fs::exists(scratch.Path() / "settings/orvik.ini.saving"));
}

TEST_F(Orvik, ShowsTheTitleAndThenTheDemo)
{
    LinkAssets();
    scratch.Write("orvik.ini", "[Boot]\nRomcheck=0\n");
    Start();
    EXPECT_TRUE(ShowsWithin(20s, [](const Screenshot& shot) { return Lit(shot, 80, 120, 560, 220) > 5000; }))
        << "the logo in the upper half";
    // The demo's score line: "SCORE" in white at the top left.
    EXPECT_TRUE(ShowsWithin(30s, [](const Screenshot& shot) { return White(shot, 16, 0, 96, 16) > 100; }))
        << "the demo's score display";
    EXPECT_EQ(Quit(), 0);
}

// The pixels that are white in one shot and not in the other.
int WhiteChanges(const Screenshot& a, const Screenshot& b)
{
    if (a.width != b.width || a.height != b.height)
        return 0;
    const auto white = [](const unsigned char* p) { return p[0] > 240 && p[1] > 240 && p[2] > 240; };
    int changes = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            changes += white(a.Pixel(x, y)) != white(b.Pixel(x, y));
    return changes;
}

// The ship's light grey (c8d0e0) fills much of its 48-pixel picture; nothing else on the field
// packs as much of it into one box. The centre of the box that holds the most, or none.
std::optional<std::pair<int, int>> ShipCentre(const Screenshot& shot)
{
    constexpr int Box = 48;
    constexpr int Step = 8;
    constexpr int Enough = 200;
    const auto shipGrey = [](const unsigned char* p) {
        return std::abs(p[0] - 0xc8) < 8 && std::abs(p[1] - 0xd0) < 8 && std::abs(p[2] - 0xe0) < 8;
    };
    int best = 0;
    std::pair<int, int> centre;
    for (int top = 16; top + Box <= 480; top += Step)
        for (int left = 0; left + Box <= 640; left += Step) {
            const int count = shot.Count(left, top, left + Box, top + Box, shipGrey);
            if (count > best) {
                best = count;
                centre = {left + Box / 2, top + Box / 2};
            }
        }
    if (best < Enough)
        return std::nullopt;
    return centre;
}

// The demo ship flies in straight up to (320, 383); the recorded play then steers it off that line,
// and it scores.
TEST_F(Orvik, TheDemoShipFliesAndScores)
{
    LinkAssets();
    scratch.Write("orvik.ini", "[Boot]\nRomcheck=0\n");
    Start();
    const auto scoreShown = [](const Screenshot& shot) { return White(shot, 16, 0, 96, 16) > 100; };
    ASSERT_TRUE(ShowsWithin(30s, scoreShown)) << "the demo's score display";
    const Screenshot firstScore = Screenshot::Take(96, 0, 128, 16);
    EXPECT_TRUE(ShowsWithin(40s, [](const Screenshot& shot) {
        const auto ship = ShipCentre(shot);
        return ship && (std::abs(ship->first - 320) > 32 || ship->second < 383 - 32);
    })) << "the ship off the line it entered on";
    // A changed digit turns dozens of white pixels; a star behind the text only a few.
    EXPECT_TRUE(ShowsWithin(20s, [&](const Screenshot& shot) {
        return scoreShown(shot) && WhiteChanges(Screenshot::Take(96, 0, 128, 16), firstScore) > 24;
    })) << "the score counting";
    EXPECT_EQ(Quit(), 0);
}

TEST_F(Orvik, ClosedByTheWindowManagerEndsLikeEsc)
{
    LinkAssets();
    Start();
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(SendDeleteWindow(std::stoul(window)));
    ASSERT_EQ(Exited(30s), 0);
    EXPECT_NE(scratch.Read("korvane.log").find("<TalWin::twDispose>\n\nEnd of Log.\n"), std::string::npos);
    EXPECT_EQ(scratch.Read("orvik.ini"), FirstStartIni);
}

// Without a window manager the focus falls back to the root window when the window that had it
// closes; X then sends the keys to the window under the pointer, and the game takes them.
TEST_F(Orvik, EscWithTheFocusOnTheRootWindowEndsItWhileThePointerIsOverIt)
{
    LinkAssets();
    Start();
    WaitUntilDrawing();
    const std::string root = Output("xwininfo -root | awk '/Window id:/ {print $4}'");
    ASSERT_FALSE(root.empty());
    std::system(("xdotool mousemove 320 240 windowfocus " + root + " sleep 0.3").c_str());
    ASSERT_EQ(Output("xdotool getwindowfocus"), std::to_string(std::stoul(root, nullptr, 16)) + "\n");
    for (int attempt = 0; attempt < 20 && pid > 0; ++attempt) {
        std::system("xdotool keydown Escape sleep 0.1 keyup Escape");
        if (Exited(1s) == 0)
            break;
    }
    EXPECT_EQ(pid, 0) << "the game did not end";
    EXPECT_EQ(scratch.Read("orvik.ini"), FirstStartIni);
}

// Whatever waits for the player, the game's loop, its menu or the About box opened from the menu, a
// stop signal ends the game as Esc does. The item under the pointer is not chosen (40 frames a
// second would be saved), and no tick draws into the window once it has gone, which X would answer
// with an error on stderr.
TEST_F(Orvik, CtrlCSigtermAndSighupEndItLikeEscWhateverIsOpen)
{
    LinkAssets();
    const std::vector<std::string> display = Lines(Output("xdotool getdisplaygeometry | tr ' ' '\\n'"));
    ASSERT_EQ(display.size(), 2u);
    enum class Opened { Nothing, Menu, AboutBox };
    constexpr struct {
        Opened opened;
        const char* name;
    } cases[] = {{Opened::Nothing, "nothing open"}, {Opened::Menu, "the menu open"},
        {Opened::AboutBox, "the About box open"}};
    for (const auto& open : cases)
        for (const StopSignal& stop : StopSignals) {
            SCOPED_TRACE(std::string(sigabbrev_np(stop.signal)) + " with " + open.name);
            fs::remove(scratch.Path() / "korvane.log");
            fs::remove(scratch.Path() / "orvik.ini");
            Start();
            WaitUntilDrawing();
            if (open.opened == Opened::Menu) {
                OpenMenu(MenuX, MenuY);
                std::system(("xdotool mousemove " + std::to_string(MenuX + 30) + " " +
                             std::to_string(MenuY + ItemStep * 2 + 9) + " sleep 0.3").c_str());
            }
            if (open.opened == Opened::AboutBox)
                OpenAboutBox();
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(SendStopSignal(pid, stop));
            ASSERT_EQ(Exited(30s), 0);
            ExpectTrace(scratch.Read("korvane.log"), ExpectedTrace(display[0], display[1]));
            EXPECT_EQ(scratch.Read("orvik.ini"), FirstStartIni);
            const std::string errors = scratch.Read("stderr.txt");
            EXPECT_EQ(errors.find("X error"), std::string::npos) << errors;
        }
}

// A stop signal may come with nobody at the screen (a closed terminal, a logout): a save that fails
// then shows no box, neither when the signal ends the game nor when it comes while the box of a
// failed save at Esc waits. The failure is said on stderr and in the log, and the game ends by
// itself with status 1.
TEST_F(Orvik, ASaveThatFailsAfterAStopSignalShowsNoBoxAndEndsWithAFailure)
{
    LinkAssets();
    const std::vector<std::string> display = Lines(Output("xdotool getdisplaygeometry | tr ' ' '\\n'"));
    ASSERT_EQ(display.size(), 2u);
    const std::string failure = "not all the settings were saved: Unable to write to ./orvik.ini: Permission denied";
    std::string trace = ExpectedTrace(display[0], display[1]);
    trace.insert(trace.rfind("\nEnd of Log.\n"), " [ERR] " + failure + "\n");
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    struct Row {
        std::string name;
        StopSignal stop;
        bool afterEsc;
    };
    std::vector<Row> rows;
    for (const StopSignal& stop : StopSignals)
        rows.push_back({sigabbrev_np(stop.signal), stop, false});
    rows.push_back({"TERM while the box of Esc waits", {SIGTERM, 1}, true});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(scratch.Path() / "orvik.ini");
        scratch.Write("orvik.ini", "[Etc]\nHiScore=5\n");
        fs::permissions(scratch.Path() / "orvik.ini", readOnly);
        Start();
        WaitUntilDrawing();
        if (row.afterEsc) {
            Focus();
            std::system("xdotool keydown Escape sleep 0.1 keyup Escape");
            ASSERT_FALSE(Output(FindWindowsCommand("^Korvane NewVer\\.$", pid)).empty()) << "no message box";
        }
        ASSERT_TRUE(SendStopSignal(pid, row.stop));
        ASSERT_EQ(Exited(30s), 1);
        EXPECT_NE(scratch.Read("stderr.txt").find("orvik: " + failure + "\n"), std::string::npos)
            << scratch.Read("stderr.txt");
        ExpectTrace(scratch.Read("korvane.log"), trace);
        EXPECT_EQ(scratch.Read("orvik.ini"), "[Etc]\nHiScore=5\n");
        EXPECT_EQ(fs::status(scratch.Path() / "orvik.ini").permissions(), readOnly);
    }
}

// The display lost under a running game, on an X server of the test's own: the server ends, or
// another program destroys the window. The game says why on stderr and in the log, saves what it
// knows (the window's last place, the settings and the high score as they stand) and ends with
// status 1, without the engine's shut-down, which would need the display.
TEST_F(Orvik, LosingTheDisplaySavesWhatIsKnownAndEndsWithAFailure)
{
    LinkAssets();
    const struct {
        const char* name;
        bool serverEnds;
    } losses[] = {{"the X server ends", true}, {"another program destroys the window", false}};
    for (const auto& loss : losses) {
        SCOPED_TRACE(loss.name);
        PrivateDisplay display;
        ASSERT_FALSE(display.Name().empty()) << "no Xvfb";
        scratch.Write("orvik.ini", "[Form]\nTop=30\nLeft=40\n\n[Screen]\nFPS=2\n\n[Etc]\nHiScore=4321\n");
        Spawn("dummy", ErrorsToFile, display.Name());
        std::string shown = display.Run(FindWindowsCommand("^KorvaneNewVer\\.$", pid));
        ASSERT_FALSE(shown.empty()) << "no main window";
        const std::string game = shown.substr(0, shown.find('\n'));
        ASSERT_TRUE(Eventually(20s, [&] { return scratch.Read("korvane.log").ends_with("<TalEngine::teInitializeTalEngine>\n"); }));
        // Moved while it runs: the place kept is the one last known, not the one read at start.
        display.Run("xdotool windowmove " + game + " 100 80");
        std::this_thread::sleep_for(1s);

        if (loss.serverEnds)
            display.End();
        else
            display.Run("xdotool windowclose " + game);
        ASSERT_EQ(Exited(30s), 1);

        const std::string reason = loss.serverEnds ? "the connection to the X display " + display.Name() + " was lost"
                                                   : "the main window was destroyed by another program";
        const std::string errors = scratch.Read("stderr.txt");
        EXPECT_NE(errors.find("orvik: " + reason + "; the program ends\n"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
        EXPECT_TRUE(scratch.Read("korvane.log")
                        .ends_with("<TalEngine::teInitializeTalEngine>\n [ERR] " + reason + "\n\nEnd of Log.\n"))
            << scratch.Read("korvane.log");
        EXPECT_EQ(scratch.Read("orvik.ini"), "[Form]\nTop=80\nLeft=100\n\n[Screen]\nFPS=2\nWindowMode=1\nNoVSync=1\n"
                                             "SpriteOfs=0\n\n[Etc]\nHiScore=4321\n\n[Boot]\nRomcheck=1\n");
    }
}

TEST_F(Orvik, PopupMenuChangesTheRateWhichIsSaved)
{
    LinkAssets();
    Start();
    WaitUntilDrawing();
    OpenMenu(MenuX, MenuY);
    Click(MenuX + 30, MenuY + ItemStep * 2 + 9);  // 40フレーム/秒
    ASSERT_EQ(Quit(), 0);
    EXPECT_NE(scratch.Read("orvik.ini").find("[Screen]\nFPS=2\n"), std::string::npos);
}

TEST_F(Orvik, AboutBoxOpensFromTheMenuWhileTheGameTicks)
{
    LinkAssets();
    scratch.Write("orvik.ini", "[Boot]\nRomcheck=0\n");
    Start();
    WaitUntilDrawing();
    OpenAboutBox();

    // The title's stars twinkle behind the box.
    const Screenshot before = Screenshot::Take(0, 0, 480, 400);
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(Screenshot::Take(0, 0, 480, 400) == before);

    const std::vector<std::string> size = Lines(Output("xdotool getdisplaygeometry | tr ' ' '\\n'"));
    const int boxLeft = (std::stoi(size[0]) - 298) / 2, boxTop = (std::stoi(size[1]) - 211) / 2;
    Click(boxLeft + 111 + 37, boxTop + 180 + 12);  // OK
    EXPECT_TRUE(Eventually(20s, [] { return !AboutBoxShown(); }));
    EXPECT_EQ(Quit(), 0);
}

TEST_F(Orvik, FullScreenCoversTheScreenWithoutAMenu)
{
    LinkAssets();
    scratch.Write("orvik.ini", "[Screen]\nFPS=0\nWindowMode=0\nNoVSync=0\n");
    StartFullScreen();
    WaitUntilDrawing();
    const std::string windows = Output("xdotool search --onlyvisible --name ''");
    std::system("xdotool mousemove 200 200 click 3 sleep 0.5");
    EXPECT_EQ(Output("xdotool search --onlyvisible --name ''"), windows) << "no popup menu in full screen";
    ASSERT_EQ(Quit(), 0);
    EXPECT_NE(scratch.Read("orvik.ini").find("[Screen]\nFPS=0\nWindowMode=0\nNoVSync=0\n"), std::string::npos);
}

}
