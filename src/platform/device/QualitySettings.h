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
// The level in use: the player's own choice if they made one, else the one chosen for the device.
int GetQualityLevel();
// The level chosen for the device (the menu's memory rule, capped by the ceiling).
// Out-of-range levels are clamped to the table, with a warning naming the level.
void SetQualityLevel(int level);
const QualityLevel& Current();

// A level the player chose themselves holds over every automatic choice: the menu's, the
// device ceiling's, a lighter level after slow first seconds, and the frame budget's render
// scale (what they chose is drawn as it is). nullopt gives the choice back to the game.
void SetPlayerChoice(std::optional<int> level);
std::optional<int> PlayerChoice();
bool Automatic();

// The level a software rasteriser (drawing on the processor) holds at 60 frames a second in a
// 1280×720 window with `cores` processor cores: the lowest on two, one more on three or four,
// two more on more (the world frame benchmark measures each level).
int SoftwareRasterizerLevel(int cores);
// The highest level the machine's drawing holds at full frame rate, when the renderer knows one
// (a software rasteriser, by its cores); nullopt: no limit.
void SetDeviceCeiling(std::optional<int> level);
std::optional<int> DeviceCeiling();
// The level to use for a device that `level` suits (the memory rule): capped by the ceiling.
int ForThisDevice(int level);
// The first seconds of a level ran long even at the smallest render scale: one level lighter
// for the rest of the run (later automatic choices stay at or below it). False when it is at
// the lowest or the player chose the level.
bool LowerForThisDevice();
// No player's choice and no lighter level taken: as a fresh run starts (benchmarks, tests).
void ResetForThisRun();
}  // namespace QualitySettings

}  // namespace tv
