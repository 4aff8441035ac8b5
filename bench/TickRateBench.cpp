// Ticks per second of the main window's idle loop at each frame-rate index, in a window on the
// display, with the real scenes (the title screen) and the sheets and sounds of build/run.
#include "platform/vcl/TApplication.h"
#include "shell/Main.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path scratch;

// A fresh working directory beside the benchmark, holding links to the run directory's assets.
bool EnterScratchDirectory()
{
    const fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
    scratch = fs::temp_directory_path() / ("orvik-tick-bench-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::create_directory_symlink(build / "run" / "pixel", scratch / "pixel");
    fs::create_directory_symlink(build / "run" / "snd", scratch / "snd");
    std::ofstream(scratch / "orvik.ini") << "[Boot]\nRomcheck=0\n";
    fs::current_path(scratch);
    return true;
}

void BM_IdleLoopTicks(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X display");
        return;
    }
    static const bool started = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        EnterScratchDirectory();
        Application->CreateForm(Form1);
        return true;
    }();
    (void)started;
    Form1->FPS = static_cast<std::int32_t>(state.range(0));
    const std::int64_t ticksPerCall = state.range(0) + 1;
    bool done = true;
    for (auto _ : state)
        Form1->AppIdle(Application, done);
    state.counters["ticks_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * ticksPerCall), benchmark::Counter::kIsRate);
    state.counters["draws_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_IdleLoopTicks)->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->MinTime(3.0)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (Form1 != nullptr) {
        delete Form1;
        Form1 = nullptr;
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(scratch);
    }
    return 0;
}
