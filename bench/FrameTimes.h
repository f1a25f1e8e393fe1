#pragma once
// The counters every frame benchmark reports from its frame times in milliseconds:
// "mean_ms" and "p99_ms" (the list is sorted in place). Returns the mean.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tv::bench {

inline double ReportFrameTimes(benchmark::State& state, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    double mean = 0;
    for (double v : ms) mean += v;
    mean /= static_cast<double>(std::max<std::size_t>(ms.size(), 1));
    state.counters["mean_ms"] = mean;
    state.counters["p99_ms"] =
        ms.empty()
            ? 0
            : ms[std::min(ms.size() - 1, static_cast<std::size_t>(static_cast<double>(ms.size()) * 0.99))];
    return mean;
}

}  // namespace tv::bench
