/*
 * Answers with the pretended memory size or core count when one is set, and otherwise asks the
 * system on each call.
 */
#include "platform/device/SystemInfo.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>

namespace tv::SystemInfo {

namespace {
std::optional<int> g_memory;
std::optional<int> g_cores;
}  // namespace

int systemMemorySize() {
    if (g_memory) return *g_memory;
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Multiplied as long long, since bytes can exceed a 32-bit long: 1048576 pages of 4096 bytes
    // give 4096.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

void SetSystemMemorySize(std::optional<int> megabytes) {
    g_memory = megabytes;
}

int processorCount() {
    if (g_cores) return *g_cores;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    // Reached when the affinity call fails; counts the processors online.
    return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

void SetProcessorCount(std::optional<int> cores) {
    g_cores = cores;
}

}  // namespace tv::SystemInfo
