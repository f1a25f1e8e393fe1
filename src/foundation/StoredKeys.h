#pragma once
// Every stored key of the game, in one place. Other code names keys only through these.

#include <string>
#include <string_view>
#include <vector>

namespace tv::Keys {

inline constexpr const char* Cash = "Cash";
inline constexpr const char* Level = "Level";
inline constexpr const char* LevelComplete = "levelComplete";
inline constexpr const char* LevelMiniMode = "LevelMiniMode";
inline constexpr const char* UnlockLevelsMiniMode = "UnlockLevelsMiniMode";
inline constexpr const char* Plane = "Plane";
inline constexpr const char* FirstTime = "FirstTime";
inline constexpr const char* Home = "Home";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* Music = "Music";
inline constexpr const char* MasterVolume = "MasterVolume";
inline constexpr const char* MobileControlType = "MobileControlType";
inline constexpr const char* FTime = "FTime";
inline constexpr const char* PlayDate = "PlayDate";
inline constexpr const char* ClaimRewardDB = "ClaimRewardDB";
inline constexpr const char* ReplayGhost = "ReplayGhost";

// Ownership of a garage plane: its catalogue name followed by "Unlocked".
inline std::string PlaneUnlocked(std::string_view planeName) {
    return std::string(planeName) + "Unlocked";
}

// A menu hint the player has put away for good: the hint's object name followed by "Dismissed".
inline std::string HintDismissed(std::string_view hintName) {
    return std::string(hintName) + "Dismissed";
}

// The best total a finished level has paid, per level (from 1): "BestTotal7" for simulator
// level 7, "BestTotalMiniMode7" for mini-mode level 7. A level with one is a completed level.
inline std::string BestTotal(int level) {
    return "BestTotal" + std::to_string(level);
}
inline std::string BestTotalMiniMode(int level) {
    return "BestTotalMiniMode" + std::to_string(level);
}

// The simulator grants planes 2 to 5 by these literal names.
inline constexpr const char* Aeroplane2Unlocked = "Aeroplane 2Unlocked";
inline constexpr const char* Aeroplane3Unlocked = "Aeroplane 3Unlocked";
inline constexpr const char* Aeroplane4Unlocked = "Aeroplane 4Unlocked";
inline constexpr const char* Aeroplane5Unlocked = "Aeroplane 5Unlocked";

enum class KeyType { Int, Float, String };

struct KeyInfo {
    const char* key;
    KeyType type;
    const char* meaning;
};

// The fixed keys with their types (the plane-ownership family is composed).
const std::vector<KeyInfo>& Catalogue();
// The type a key is always written and read with; false for keys the game does not use.
bool TypeOf(std::string_view key, KeyType& type);

}  // namespace tv::Keys
