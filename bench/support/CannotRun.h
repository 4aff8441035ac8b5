#pragma once
// A benchmark that cannot run (no display, no device) says why in its row, as the library shows a
// skipped run, and its program then ends with status 1 instead of the library's 0.
#include <benchmark/benchmark.h>

inline bool SomeBenchmarkCouldNotRun = false;

inline void CannotRun(benchmark::State& state, const char* why)
{
    SomeBenchmarkCouldNotRun = true;
    state.SkipWithError(why);
}

// The library's own main, ending with status 1 when a benchmark could not run.
inline int RunBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return SomeBenchmarkCouldNotRun ? 1 : 0;
}
