/*
 * Tells which type a stored key has, first by looking it up in a fixed table, then by the shape of
 * its name for keys composed at run time. A new fixed key needs a row in the table, or TypeOf
 * refuses it unless its name happens to fit a family.
 */
#include "foundation/StoredKeys.h"

namespace tv::Keys {

const std::vector<KeyInfo>& Catalogue() {
    // Built on the first call and then shared, so the returned reference stays valid between
    // calls.
    static const std::vector<KeyInfo> keys = {
        {Cash, KeyType::Int, "coin balance"},
        {Level, KeyType::Int, "simulator level to play, from 1 to 30"},
        {LevelComplete, KeyType::Int, "simulator levels unlocked, 1 to 30"},
        {LevelMiniMode, KeyType::Int, "mini-mode level to play, from 1 to 20"},
        {UnlockLevelsMiniMode, KeyType::Int, "mini-mode levels unlocked, 1 to 20"},
        {Plane, KeyType::Int, "plane to fly in the simulator, 0 to 4"},
        {FirstTime, KeyType::Int, "1 once the player is no longer new"},
        {Home, KeyType::Int, "1 after leaving a finished level through the final panel"},
        {Sound, KeyType::Int, "effects: 1 on, 0 off"},
        {Music, KeyType::Float, "music: exactly 0.5 on (the volume), anything else off"},
        {MasterVolume, KeyType::Float, "overall volume, 0 to 1"},
        {MobileControlType, KeyType::Int, "steering: 1 on-screen buttons, 0 device tilt"},
        {FTime, KeyType::Int, "daily reward: 1 once the first reward was claimed"},
        {PlayDate, KeyType::String, "daily reward: first start or last claim"},
        {ClaimRewardDB, KeyType::Int, "daily reward: next day to reward, 0 to 6"},
        {ReplayGhost, KeyType::Int, "ghost of the level's best flight: 1 (or missing) shown, 0 hidden"},
    };
    return keys;
}

bool TypeOf(std::string_view key, KeyType& type) {
    // The match is exact and case-sensitive: "levelComplete" is found, "LevelComplete" is not.
    for (auto& k : Catalogue())
        if (key == k.key) {
            type = k.type;
            return true;
        }
    // The composed families: "<plane>Unlocked", "<hint>Dismissed", "BestTotal<n>", "BestTotalMiniMode<n>".
    for (std::string_view suffix : {"Unlocked", "Dismissed"})
        if (key.size() > suffix.size() && key.substr(key.size() - suffix.size()) == suffix) {
            // Whatever stands before the suffix is accepted unchecked, but a bare "Unlocked" is
            // not.
            type = KeyType::Int;
            return true;
        }
    // Only digits may follow the prefix. "BestTotalMiniMode7" fails against "BestTotal" because
    // "MiniMode7" is left over, so the two families cannot be confused.
    for (std::string_view prefix : {"BestTotalMiniMode", "BestTotal"})
        if (key.size() > prefix.size() && key.substr(0, prefix.size()) == prefix &&
            key.find_first_not_of("0123456789", prefix.size()) == std::string_view::npos) {
            type = KeyType::Int;
            return true;
        }
    // Here `type` keeps the caller's value.
    return false;
}

}  // namespace tv::Keys
