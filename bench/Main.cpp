// The benchmarks register the game's types the way the app does, then run.

#include <benchmark/benchmark.h>

#include "app/TypeLists.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    tv::RegisterTypes();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
