#pragma once
// The counters every frame benchmark reports from its frame times in milliseconds:
// "mean_ms" and "p99_ms" (the list is sorted in place). Returns the mean. ProcessSeconds is
// the processor time of the whole process (every thread, the GL driver's drawing threads too):
// on a busy machine wall time mostly says how long those threads waited for a core.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <vector>

namespace tv::bench {

inline double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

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
