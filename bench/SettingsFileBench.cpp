// The game's eight settings reads at start and eight writes at exit on a large ./orvik.ini (50 MB of
// blank lines before the game's sections), with the process's peak memory beside the times.
#include "platform/vcl/TIniFile.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr std::size_t BlankLines = 50'000'000;

struct LargeFile {
    LargeFile() { Write(); }
    ~LargeFile() { std::filesystem::remove(name); }

    void Write() const
    {
        std::ofstream out(name, std::ios::binary);
        const std::string blanks(BlankLines, '\n');
        out << "[Conf]\nTop=1\n" << blanks << "[Screen]\nFPS=2\n";
    }

    const std::string name = (std::filesystem::temp_directory_path() / "orvik-bench.ini").string();
};

// The peak resident size of the process so far, in MB.
double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// Says what a run measured: the file's size and the process's peak memory.
void Describe(benchmark::State& state, const LargeFile& file, const char* what)
{
    state.SetLabel(what);
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file.name)) / 1e6;
    state.counters["peak_MB"] = PeakMegabytes();
}

void BM_LoadSettings(benchmark::State& state)
{
    const LargeFile file;
    for (auto _ : state) {
        const TIniFile ini(file.name);
        benchmark::DoNotOptimize(ini.ReadInteger("Form", "Top", 0));
        benchmark::DoNotOptimize(ini.ReadInteger("Form", "Left", 0));
        benchmark::DoNotOptimize(ini.ReadInteger("Screen", "FPS", 1));
        benchmark::DoNotOptimize(ini.ReadBool("Screen", "WindowMode", true));
        benchmark::DoNotOptimize(ini.ReadBool("Screen", "NoVSync", true));
        benchmark::DoNotOptimize(ini.ReadFloat("Screen", "SpriteOfs", 0.0));
        benchmark::DoNotOptimize(ini.ReadBool("Boot", "Romcheck", true));
        benchmark::DoNotOptimize(ini.ReadInteger("Etc", "HiScore", 0));
    }
    Describe(state, file, "the game's eight reads at start");
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveSettings(benchmark::State& state)
{
    const LargeFile file;
    for (auto _ : state) {
        // Every save starts from the file as the game found it: all but one key are new.
        state.PauseTiming();
        file.Write();
        state.ResumeTiming();
        TIniFile ini(file.name);
        ini.WriteInteger("Form", "Top", 10);
        ini.WriteInteger("Form", "Left", 20);
        ini.WriteInteger("Screen", "FPS", 1);
        ini.WriteBool("Screen", "WindowMode", true);
        ini.WriteBool("Screen", "NoVSync", true);
        ini.WriteFloat("Screen", "SpriteOfs", 0.0);
        ini.WriteBool("Boot", "Romcheck", true);
        ini.WriteInteger("Etc", "HiScore", 1000);
    }
    Describe(state, file, "the game's eight writes at exit");
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond)->Iterations(3);

}

BENCHMARK_MAIN();
