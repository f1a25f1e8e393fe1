/*
 * Picks the graphics level from a few values kept for the whole process: an automatic level, the
 * player's choice, a device ceiling and a cap left by a slow start. The player's choice hides the
 * automatic level without changing it, so clearing it brings that level back. ForThisDevice only
 * works out a capped level; it takes effect when passed to SetQualityLevel.
 */
#include "platform/device/QualitySettings.h"

#include <algorithm>

#include "platform/Log.h"

namespace tv::QualitySettings {

namespace {
int g_level = 3;
std::optional<int> g_ceiling;
std::optional<int> g_player;
std::optional<int> g_lowered;  // the cap after slow first seconds

int Clamped(int level) {
    return std::clamp(level, 0, static_cast<int>(Levels().size()) - 1);
}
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
    return g_player ? *g_player : g_level;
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
    // The index is within the table because both setters clamp and LowerForThisDevice stops at 0.
    return Levels()[static_cast<size_t>(GetQualityLevel())];
}

void SetPlayerChoice(std::optional<int> level) {
    if (level && Clamped(*level) != *level) {
        Log::Warningf("Quality level {} does not exist; using {}.", *level, Clamped(*level));
        level = Clamped(*level);
    }
    g_player = level;
}

std::optional<int> PlayerChoice() {
    return g_player;
}

bool Automatic() {
    return !g_player;
}

int SoftwareRasterizerLevel(int cores) {
    return Clamped(cores <= 2 ? 0 : cores <= 4 ? 1 : 2);
}

bool LowerForThisDevice() {
    if (g_player || g_level == 0) return false;
    --g_level;
    // Going from 3 to 2 also leaves 2 as the cap, so a later ForThisDevice(5) gives at most 2.
    g_lowered = g_level;
    Log::Infof("The first seconds ran long: quality level {} (\"{}\") from now on.", g_level, Current().name);
    return true;
}

void SetDeviceCeiling(std::optional<int> level) {
    g_ceiling = level;
}

std::optional<int> DeviceCeiling() {
    return g_ceiling;
}

int ForThisDevice(int level) {
    level = Clamped(level);
    // The ceiling is stored as given, so it is clamped here. Level 4 with a ceiling of 2 and a cap
    // of 1 gives 1.
    if (g_ceiling) level = std::min(level, Clamped(*g_ceiling));
    if (g_lowered) level = std::min(level, *g_lowered);
    return level;
}

void ResetForThisRun() {
    // The automatic level and the device ceiling are kept.
    g_player.reset();
    g_lowered.reset();
}

}  // namespace tv::QualitySettings
