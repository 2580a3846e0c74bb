#pragma once

#include <benchmark/benchmark.h>

namespace hvbench {

// What BENCHMARK_MAIN runs, for programs that set something up first (an
// application object, a command of their own).
inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace hvbench
