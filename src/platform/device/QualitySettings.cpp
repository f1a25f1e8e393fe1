/*
 * Holds the quality table, the level in use and an optional ceiling for the machine. The ceiling
 * does not touch the level in use: ForThisDevice only computes a capped level, and the caller has
 * to pass it to SetQualityLevel.
 */
#include "platform/device/QualitySettings.h"

#include <algorithm>

#include "platform/Log.h"

namespace tv::QualitySettings {

namespace {
// Index into Levels(), here "High". SetQualityLevel is the only writer and clamps, which is why
// Current() can index unchecked.
int g_level = 3;
std::optional<int> g_ceiling;
}  // namespace

const std::vector<QualityLevel>& Levels() {
    // Low levels render fewer pixels and skip shadows: that is what slow phones need most.
    static const std::vector<QualityLevel> levels{
        {"Very Low", 0.5f, 0, 0, 0.25f, 0.5f},    {"Low", 0.67f, 0, 0, 0.5f, 0.7f},
        {"Medium", 0.8f, 0, 1024, 0.75f, 0.85f},  {"High", 1.0f, 2, 1024, 1.0f, 1.0f},
        {"Very High", 1.0f, 4, 2048, 1.0f, 1.0f}, {"Ultra", 1.0f, 4, 4096, 1.0f, 1.25f},
    };
    return levels;
}

int GetQualityLevel() {
    return g_level;
}

void SetQualityLevel(int level) {
    int last = static_cast<int>(Levels().size()) - 1;
    if (level < 0 || level > last) {
        Log::Warningf("Quality level {} does not exist; using {}.", level, level < 0 ? 0 : last);
        level = level < 0 ? 0 : last;
    }
    g_level = level;
}

const QualityLevel& Current() {
    return Levels()[static_cast<size_t>(g_level)];
}

void SetDeviceCeiling(std::optional<int> level) {
    g_ceiling = level;
}

std::optional<int> DeviceCeiling() {
    return g_ceiling;
}

// Level 9 without a ceiling gives 5, the last row; with a ceiling of 0 it gives 0.
int ForThisDevice(int level) {
    const int last = static_cast<int>(Levels().size()) - 1;
    level = std::clamp(level, 0, last);
    return g_ceiling ? std::min(level, std::clamp(*g_ceiling, 0, last)) : level;
}

}  // namespace tv::QualitySettings
