#pragma once
// What the game asks of the machine it runs on.

#include <optional>

namespace tv::SystemInfo {
// Physical memory in megabytes (a scripted value when one is set).
int systemMemorySize();
// Tests and scripted runs pretend to be a device with this much memory; nullopt: the real one.
void SetSystemMemorySize(std::optional<int> megabytes);
// Processor cores the game may run on (those it is allowed, as `taskset` limits them), or a
// scripted count.
int processorCount();
void SetProcessorCount(std::optional<int> cores);
}  // namespace tv::SystemInfo
