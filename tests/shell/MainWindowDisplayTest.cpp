// The main window's tick loop, run in this process on a real window with scenes of the test's own.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/TalEngine.h"
#include "engine/TalInput.h"
#include "engine/TalSprite.h"
#include "engine/TalX.h"
#include "game/scenes/EngineBoot.h"
#include "game/state/FrameCounters.h"
#include "platform/vcl/TApplication.h"
#include "platform/win32/Timer.h"
#include "shell/Main.h"
#include "tests/engine/support/RecordingDevice.h"
#include "tests/support/EngineModules.h"
#include "tests/support/ScratchDirectory.h"

namespace {

// Stands in for the window's device while a test runs: its calls and the scene's passes fall into
// one list, in the order they happen.
RecordingDevice device;
std::vector<std::string>& calls = device.calls;

// Records its passes; `onUpdate` runs in each Update with the number of that Update, from 1.
class RecordingScene : public TalEngine {
public:
    explicit RecordingScene(std::function<void(int)> onUpdate = {}) : onUpdate(std::move(onUpdate)) {}
    ~RecordingScene() override { calls.push_back("delete"); }
    void Update() override
    {
        calls.push_back("Update");
        if (onUpdate)
            onUpdate(++updates);
    }
    void Collide() override { calls.push_back("Collide"); }
    void PostUpdate() override { calls.push_back("PostUpdate"); }
    void Draw() override { calls.push_back("Draw"); }

private:
    std::function<void(int)> onUpdate;
    int updates = 0;
};

using Calls = std::vector<std::string>;
const Calls Undrawn = {"Update", "Collide", "PostUpdate"};
// The whole back buffer cleared to black, the scene drawn between its begin and end, then presented.
const Calls Drawn = {"Update", "Collide", "PostUpdate", "Clear 0 null 1 0 1.000000 0",
                     "BeginScene", "Draw", "EndScene", "Present null null null null"};

Calls Join(std::initializer_list<Calls> parts)
{
    Calls joined;
    for (const Calls& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

std::array<std::uint32_t, TalInput::DemoLength> replayedMasks{};

class MainWindow : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (std::getenv("DISPLAY") == nullptr)
            return;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        scratch = new ScratchDirectory();
        scratch->Write("orvik.ini", "[Boot]\nRomcheck=0\n");
        Application->CreateForm(Form1);
    }

    static void TearDownTestSuite()
    {
        delete Form1;
        Form1 = nullptr;
        delete scratch;
        scratch = nullptr;
    }

    void SetUp() override
    {
        if (Form1 == nullptr)
            GTEST_SKIP() << "needs an X display";
        windowDevice = std::exchange(TalX::txmDev8, &device);
        calls.clear();
        Form1->Running = true;
        Form1->WindowMode = true;
        Form1->NoVSync = true;
        Form1->FPS = 1;
        TalInput::Instance->Replay = false;
        TalInput::Instance->ReplayTable = replayedMasks.data();
        TalInput::Instance->ReplayIndex = 0;
        replayedMasks.fill(0);
    }

    void TearDown() override
    {
        if (Form1 == nullptr)
            return;
        TalX::txmDev8 = windowDevice;
        if ((TalEngine::Flags & 1) != 0)
            TalEngine::teDeleteScene();
    }

    // Makes the scene the running one, as if the scene machine had created it for the title.
    static void Run(RecordingScene* scene)
    {
        if ((TalEngine::Flags & 1) != 0)
            TalEngine::teDeleteScene();
        calls.clear();
        TalEngine::CurrentScene = scene;
        TalEngine::CurrentSceneId = TITLE;
        TalEngine::RequestedScene = TITLE;
        TalEngine::Flags = 3;
    }

    static inline ScratchDirectory* scratch = nullptr;
    IDirect3DDevice8* windowDevice = nullptr;
};

struct RateCase {
    bool WindowMode;
    bool NoVSync;
    std::int32_t FPS;
    int Ticks;
};

TEST_F(MainWindow, EachIdleCallRunsItsTicksAndDrawsOnlyTheFirst)
{
    constexpr RateCase cases[] = {
        {true, true, 0, 1}, {true, true, 1, 2}, {true, true, 2, 3}, {true, false, 2, 3},
        {false, true, 0, 1}, {false, true, 2, 3},
        // Full screen waiting for the vertical sync: always two ticks, whatever the index.
        {false, false, 0, 2}, {false, false, 2, 2},
    };
    for (const RateCase& rate : cases) {
        SCOPED_TRACE(testing::Message() << rate.WindowMode << rate.NoVSync << rate.FPS);
        Form1->WindowMode = rate.WindowMode;
        Form1->NoVSync = rate.NoVSync;
        Form1->FPS = rate.FPS;
        Run(new RecordingScene);
        const int ticks = Form1->TicksThisSecond, draws = Form1->DrawsThisSecond;
        Form1->RunTicks();
        Calls expected = Drawn;
        for (int tick = 1; tick < rate.Ticks; ++tick)
            expected = Join({expected, Undrawn});
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(Form1->TicksThisSecond - ticks, rate.Ticks);
        EXPECT_EQ(Form1->DrawsThisSecond - draws, 1);
    }
}

TEST_F(MainWindow, ARequestedSceneStartsInTheNextTick)
{
    // In the drawn tick: the old scene still draws, and the new one runs in the undrawn tick.
    Run(new RecordingScene([](int update) {
        if (update == 1)
            TalEngine::RequestedScene = BOOT;
    }));
    Form1->RunTicks();
    EXPECT_EQ(calls, Join({Drawn, {"delete"}}));
    EXPECT_NE(dynamic_cast<EngineBoot*>(TalEngine::CurrentScene), nullptr);

    // In the undrawn tick: the old scene ends with it, and the new one starts the next idle call.
    Run(new RecordingScene([](int update) {
        if (update == 2)
            TalEngine::RequestedScene = BOOT;
    }));
    Form1->RunTicks();
    EXPECT_EQ(calls, Join({Drawn, Undrawn, {"delete"}}));
    EXPECT_EQ(TalEngine::CurrentScene, nullptr);
    EXPECT_EQ(TalEngine::Flags, 0u);
    Form1->Tick(true);
    EXPECT_NE(dynamic_cast<EngineBoot*>(TalEngine::CurrentScene), nullptr);

    // A request for the running scene's own id changes nothing.
    Run(new RecordingScene([](int) { TalEngine::RequestedScene = TITLE; }));
    Form1->RunTicks();
    EXPECT_EQ(calls, Join({Drawn, Undrawn}));
}

TEST_F(MainWindow, ALongPauseRefreshesTheCountersOnceACall)
{
    Run(new RecordingScene);
    const std::uint32_t now = timeGetTime();
    Form1->LastIdleStart = now - 2500;
    Form1->LastIdleEnd = now - 2500;
    Form1->MsAccumulator = 0;
    Form1->TicksThisSecond = 7;
    Form1->DrawsThisSecond = 3;
    bool done = true;
    Form1->AppIdle(Application, done);
    EXPECT_FALSE(done) << "the loop keeps going while running";
    EXPECT_EQ(Form1->TicksPerSecond, 7);
    EXPECT_EQ(Form1->DrawsPerSecond, 3);
    EXPECT_GE(Form1->MsAccumulator, 1500);
    EXPECT_EQ(Form1->TicksThisSecond, 2);
    EXPECT_EQ(Form1->DrawsThisSecond, 1);

    Form1->AppIdle(Application, done);
    EXPECT_EQ(Form1->TicksPerSecond, 2) << "still a second behind: refreshed again";
    EXPECT_EQ(Form1->DrawsPerSecond, 1);
    EXPECT_GE(Form1->MsAccumulator, 500);
}

TEST_F(MainWindow, TheScenesPrintTheMainWindowsRates)
{
    Form1->DrawsPerSecond = 56;
    Form1->TicksPerSecond = 112;
    TalSprite::VertexCount = 0;
    PrintFrameCounters();
    std::string printed;
    for (const Quad& quad : BatchQuads())
        printed += FontCharacter(quad);
    TalSprite::VertexCount = 0;
    EXPECT_EQ(printed, "056112");
}

TEST_F(MainWindow, OnlyTheLiveMaskQuitsWhileNoReplayRuns)
{
    replayedMasks[0] = InputQuit;
    Run(new RecordingScene);
    Form1->Tick(true);
    EXPECT_TRUE(Form1->Running) << "a quit bit in the replay stream is not live input";
}

// Last: the window closes at the end of it.
TEST_F(MainWindow, QuitInTheFirstOfTwoTicksEndsTheSceneAndClosesTheWindow)
{
    TalInput::Instance->Replay = true;
    replayedMasks[0] = InputQuit;
    Run(new RecordingScene);
    const int ticks = Form1->TicksThisSecond;
    bool done = true;
    Form1->AppIdle(Application, done);
    EXPECT_FALSE(Form1->Running);
    EXPECT_EQ(calls, Join({Drawn, {"delete"}}));
    // The second tick still ran, with a scene of its own that it deleted again.
    EXPECT_EQ(Form1->TicksThisSecond - ticks, 2);
    EXPECT_EQ(TalEngine::CurrentScene, nullptr);
    EXPECT_EQ(TalEngine::Flags, 0u);
    EXPECT_TRUE(done) << "the loop waits once the window is closed";
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(Form1->Visible());
}

}
