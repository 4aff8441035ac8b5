// Ticks per second of the main window's idle loop at each frame-rate index, in a window on the
// display or, with --fullscreen, in full screen without vertical sync, with the real scenes (attract
// mode: the title screen, then a demo) and the sheets and sounds of build/run. The loop runs as the
// application's does: the idle handler, then the window events that came meanwhile.
//
// Each run also splits the time T that a cycle spends beyond its period: the device and the
// keyboard are wrapped in timing proxies inside the real loop. The second argument 1 puts back the
// four server round trips per keyboard read that the keyboard used to make, for a side-by-side
// figure. The renderer's thread count is the driver's default or the process's environment (see
// bench/tick-rate.sh).
#include "bench/support/CannotRun.h"
#include "bench/support/ForwardingDevice.h"
#include "engine/TalInput.h"
#include "engine/TalX.h"
#include "platform/vcl/TApplication.h"
#include "platform/win32/Timer.h"
#include "platform/win32/WindowHandles.h"
#include "shell/Main.h"

#include <benchmark/benchmark.h>

#include <FL/Fl.H>
#include <FL/x.H>
#include <GL/gl.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Milliseconds of processor time the process has used, in all its threads.
double ProcessorTime()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1000.0 + static_cast<double>(used.tv_nsec) / 1e6;
}

double Since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Milliseconds spent in each part, summed over a run.
struct Split {
    double input = 0;
    double glCalls = 0;
    double sceneDraw = 0;
    double glCallsInScene = 0;
    double render = 0;
    double swap = 0;
    double sleep = 0;
};

// When the cycle under way began, until its first keyboard read ends the sleep.
std::optional<Clock::time_point> cycleStart;

Split split;

template <typename Call>
HRESULT Timed(double& total, Call call)
{
    const Clock::time_point start = Clock::now();
    const HRESULT result = call();
    total += Since(start);
    return result;
}

class TimedDevice final : public ForwardingDevice {
public:
    using ForwardingDevice::ForwardingDevice;

    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override
    {
        return Gl([&] { return ForwardingDevice::Clear(count, rects, flags, colour, z, stencil); });
    }
    HRESULT BeginScene() override
    {
        sceneStart = Clock::now();
        inScene = true;
        return Gl([&] { return ForwardingDevice::BeginScene(); });
    }
    HRESULT EndScene() override
    {
        const HRESULT result = Gl([&] { return ForwardingDevice::EndScene(); });
        inScene = false;
        split.sceneDraw += Since(sceneStart);
        return result;
    }
    // The software renderer draws when the frame is flushed: finishing it first parts the drawing
    // from the presenting, at no cost, since the swap would wait for the same work.
    HRESULT Present(const RECT* source, const RECT* destination, HWND window, const void* dirty) override
    {
        Timed(split.render, [] {
            glFinish();
            return D3D_OK;
        });
        return Timed(split.swap, [&] { return ForwardingDevice::Present(source, destination, window, dirty); });
    }
    HRESULT SetVertexShader(DWORD handle) override
    {
        return Gl([&] { return ForwardingDevice::SetVertexShader(handle); });
    }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        return Gl([&] { return ForwardingDevice::SetRenderState(state, value); });
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override
    {
        return Gl([&] { return ForwardingDevice::SetTextureStageState(stage, type, value); });
    }
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override
    {
        return Gl([&] { return ForwardingDevice::SetTexture(stage, texture); });
    }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride) override
    {
        return Gl([&] { return ForwardingDevice::DrawPrimitiveUP(type, count, vertices, stride); });
    }

private:
    template <typename Call>
    HRESULT Gl(Call call)
    {
        double spent = 0;
        const HRESULT result = Timed(spent, call);
        split.glCalls += spent;
        if (inScene)
            split.glCallsInScene += spent;
        return result;
    }

    Clock::time_point sceneStart;
    bool inScene = false;
};

// What each keyboard read used to ask the server before the device followed the window's events:
// the focus, the pointer, the window tree and the whole key map, each waiting for its reply.
void OldRoundTrips()
{
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(fl_display, &focus, &revertTo);
    Window root = None;
    Window child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    XQueryPointer(fl_display, DefaultRootWindow(fl_display), &root, &child, &rootX, &rootY, &x, &y, &buttons);
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(fl_display, XidOf(Form1->Handle()), &root, &parent, &children, &count) != 0 &&
        children != nullptr)
        XFree(children);
    char keymap[32];
    XQueryKeymap(fl_display, keymap);
}

class TimedKeyboard final : public IDirectInputDevice8A {
public:
    explicit TimedKeyboard(IDirectInputDevice8A& real) : real(real) {}
    ~TimedKeyboard() override = default;

    IDirectInputDevice8A& Real() { return real; }

    bool oldRoundTrips = false;

    HRESULT GetCapabilities(DIDEVCAPS* caps) override { return real.GetCapabilities(caps); }
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* ref, DWORD flags) override
    {
        return real.EnumObjects(callback, ref, flags);
    }
    HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) override
    {
        return real.SetProperty(property, header);
    }
    HRESULT Acquire() override { return Timed(split.input, [&] { return real.Acquire(); }); }
    HRESULT Unacquire() override { return real.Unacquire(); }
    HRESULT GetDeviceState(DWORD size, void* data) override
    {
        if (cycleStart) {
            split.sleep += Since(*cycleStart);
            cycleStart.reset();
        }
        return Timed(split.input, [&] {
            if (oldRoundTrips)
                OldRoundTrips();
            return real.GetDeviceState(size, data);
        });
    }
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override { return real.SetDataFormat(format); }
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override { return real.SetCooperativeLevel(window, flags); }
    HRESULT Poll() override { return real.Poll(); }

private:
    IDirectInputDevice8A& real;
};

fs::path scratch;
bool fullScreen = false;

// A fresh working directory beside the benchmark, holding links to the run directory's assets.
void EnterScratchDirectory()
{
    const fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
    scratch = fs::temp_directory_path() / ("orvik-tick-bench-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::create_directory_symlink(build / "run" / "pixel", scratch / "pixel");
    fs::create_directory_symlink(build / "run" / "snd", scratch / "snd");
    std::ofstream(scratch / "orvik.ini") << "[Boot]\nRomcheck=0\n"
                                         << (fullScreen ? "[Screen]\nWindowMode=0\nNoVSync=1\n" : "");
    fs::current_path(scratch);
}

TimedDevice* timedDevice = nullptr;
TimedKeyboard* timedKeyboard = nullptr;

void StartGame()
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    EnterScratchDirectory();
    Application->CreateForm(Form1);
    if (TalX::txmDev8 != nullptr) {
        timedDevice = new TimedDevice(*TalX::txmDev8);
        TalX::txmDev8 = timedDevice;
    }
    if (TalInput::Instance->Keyboard != nullptr) {
        timedKeyboard = new TimedKeyboard(*TalInput::Instance->Keyboard);
        TalInput::Instance->Keyboard = timedKeyboard;
    }
}

void StopGame()
{
    if (timedDevice != nullptr)
        TalX::txmDev8 = &timedDevice->Real();
    if (timedKeyboard != nullptr)
        TalInput::Instance->Keyboard = &timedKeyboard->Real();
}

constexpr int Periods[] = {7, 16, 24};

// Starts the game on the first call; false (the run skipped) without a display.
bool GameStarted(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr) {
        CannotRun(state, "needs an X display");
        return false;
    }
    static const bool started = (StartGame(), true);
    return started;
}

// What the renderer costs a cycle whatever the game draws: an empty frame cleared and presented
// after a sleep of the period, as in the loop (the X server has gone idle meanwhile).
void BM_RendererFloor(benchmark::State& state)
{
    if (!GameStarted(state))
        return;
    if (timedDevice == nullptr) {
        CannotRun(state, "no device");
        return;
    }
    IDirect3DDevice8& device = timedDevice->Real();
    const int period = Periods[0];
    double frames = 0;
    double late = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        Sleep(static_cast<DWORD>(period));
        late += Since(start) - period;
        start = Clock::now();
        device.Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device.BeginScene();
        device.EndScene();
        device.Present(nullptr, nullptr, nullptr, nullptr);
        frames += Since(start);
    }
    const double count = static_cast<double>(state.iterations());
    std::printf("renderer floor, %s: an empty frame (clear and present) after a sleep of %d ms takes %.2f ms, and "
                "the sleep wakes %.2f ms late: at FPS=0 the loop can reach at most %.1f ticks/s here\n",
                fullScreen ? "full screen" : "window", period, frames / count, late / count,
                1000.0 / (period + (frames + late) / count));
    std::fflush(stdout);
}

void BM_IdleLoopTicks(benchmark::State& state)
{
    if (!GameStarted(state))
        return;
    const int rate = static_cast<int>(state.range(0));
    const bool old = state.range(1) != 0;
    Form1->FPS = rate;
    if (timedKeyboard != nullptr)
        timedKeyboard->oldRoundTrips = old;
    const std::int64_t ticksPerCall = rate + 1;

    // Each turn of the toolkit's loop runs the idle handler once, then dispatches the window events.
    Application->WakeIdle();
    // One cycle first, so that the loop's idle clock starts from a cycle of this rate.
    Fl::check();
    split = {};
    const Clock::time_point start = Clock::now();
    const double processorStart = ProcessorTime();
    for (auto _ : state) {
        cycleStart = Clock::now();
        Fl::check();
    }
    const double elapsed = Since(start);
    const double processor = ProcessorTime() - processorStart;
    const double cycles = static_cast<double>(state.iterations());
    const int period = Periods[rate];
    const double overshoot = split.sleep / cycles - period;

    const double cycle = elapsed / cycles;
    const double t = cycle - period;
    const double input = split.input / cycles;
    const double gl = split.glCalls / cycles;
    const double batch = (split.sceneDraw - split.glCallsInScene) / cycles;
    const double render = split.render / cycles;
    const double swap = split.swap / cycles;
    const double game = t - overshoot - input - gl - batch - render - swap;
    std::printf("FPS=%d (%d ms) %s%s: %.1f ticks/s; cycle %.2f ms = period %d + T %.2f: input %.2f, game ticks and the "
                "rest %.2f, sprite batch %.2f, GL submission %.2f, rasterizing %.2f, presenting %.2f, Sleep overshoot "
                "%.2f; CPU %.0f %% of a core\n",
                rate, period, fullScreen ? "full screen" : "window", old ? " with the old round trips" : "",
                1000.0 * ticksPerCall / cycle, cycle, period, t, input, game, batch, gl, render, swap, overshoot,
                100.0 * processor / elapsed);
    std::fflush(stdout);

    state.counters["ticks_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * ticksPerCall), benchmark::Counter::kIsRate);
    state.counters["T_ms"] = t;
}

}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--fullscreen")
            fullScreen = true;
    benchmark::RegisterBenchmark("BM_RendererFloor", BM_RendererFloor)
        ->Iterations(200)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    // About three seconds a run, at a fixed count so that each run is one measurement.
    for (int rate = 0; rate < 3; ++rate)
        for (int old = 0; old < 2; ++old)
            benchmark::RegisterBenchmark("BM_IdleLoopTicks", BM_IdleLoopTicks)
                ->ArgNames({"fps", "old"})
                ->Args({rate, old})
                ->Iterations(3000 / (Periods[rate] + 1))
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (Form1 != nullptr) {
        StopGame();
        delete Form1;
        Form1 = nullptr;
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(scratch);
    }
    return SomeBenchmarkCouldNotRun ? 1 : 0;
}
