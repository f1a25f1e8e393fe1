/*
 * Reports physical memory in megabytes, or the scripted figure; 0 means the system would not say.
 */
#include "platform/device/SystemInfo.h"

#include <unistd.h>

namespace tv::SystemInfo {

namespace {
std::optional<int> g_memory;
}

int systemMemorySize() {
    if (g_memory) return *g_memory;
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying so the byte count cannot overflow a 32-bit long.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

void SetSystemMemorySize(std::optional<int> megabytes) {
    g_memory = megabytes;
}

}  // namespace tv::SystemInfo
