#pragma once
// Graphics quality levels. Each level is a row of settings the renderer reads every
// frame: how big it renders before scaling to the window, multisampling, shadow and
// particle detail, and how far it draws.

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
}  // namespace QualitySettings

}  // namespace tv
