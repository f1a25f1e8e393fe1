// The benchmarks register the game's types the way the app does, then run. Every figure is
// printed with the machine's load average and core count beside it: a figure taken on a
// busy machine says so.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "app/TypeLists.h"
#include "platform/device/SystemInfo.h"

namespace {

double LoadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// The console's report with "load" (the one-minute load average as the figure was taken)
// and "cores", those the run may use (as taskset limits them), added to each line.
class LoadReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> copy = runs;
        for (Run& r : copy) {
            r.counters["load"] = LoadAverage();
            r.counters["cores"] = tv::SystemInfo::processorCount();
        }
        ConsoleReporter::ReportRuns(copy);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::AddCustomContext("load_average_at_start", std::to_string(LoadAverage()));
    tv::RegisterTypes();
    LoadReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
