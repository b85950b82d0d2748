#pragma once

#include <benchmark/benchmark.h>

// Runs the benchmarks of a program on one `World` made for all of them, which
// they reach through `world` while they run; the program's application
// object comes first.
template<typename World>
int runBenchmarksIn(int &argc, char **argv, World *&world)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    World made;
    world = &made;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    world = nullptr;
    return 0;
}
