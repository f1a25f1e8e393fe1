#pragma once
// Graphics quality levels. Each level is a row of settings the renderer reads every
// frame: how big it renders before scaling to the window, multisampling, shadow and
// particle detail, and how far it draws.

#include <optional>
#include <string>
#include <vector>

namespace tv {

struct QualityLevel {
    std::string name;
    float renderScale = 1.0f;     // fraction of the window's pixels rendered, then scaled up
    int msaaSamples = 0;          // 0, 2 or 4
    int shadowMapSize = 0;        // 0: no shadows
    float particleDetail = 1.0f;  // fraction of each effect's particles emitted
    float drawDistance = 1.0f;    // multiplies the cameras' far planes
};

namespace QualitySettings {
// The table, level 0 (lowest) first.
const std::vector<QualityLevel>& Levels();
int GetQualityLevel();
// Out-of-range levels are clamped to the table, with a warning naming the level.
void SetQualityLevel(int level);
const QualityLevel& Current();

// The level a software rasteriser holds at 60 frames a second in a 1280×720 window (the world
// frame benchmark measures it).
inline constexpr int kSoftwareRasterizerLevel = 0;
// The highest level the machine's drawing holds at full frame rate, when the renderer knows one
// (a software rasteriser holds only the lowest); nullopt: no limit.
void SetDeviceCeiling(std::optional<int> level);
std::optional<int> DeviceCeiling();
// The level to use for a device that `level` suits (the memory rule): capped by the ceiling.
int ForThisDevice(int level);
}  // namespace QualitySettings

}  // namespace tv
