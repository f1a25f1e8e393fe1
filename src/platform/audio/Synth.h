#pragma once
// The game's sound maker: every clip is made at run time from a small JSON recipe in
// assets/sounds/<name>.json (oscillators, envelopes, sweeps, filters, layers, note lines).
// Generation is deterministic, and each clip is made at most once per process.

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace tv {

class Synth {
  public:
    // The clip made from <directory>/<name>.json. Shared and cached: treat it as read-only. Null,
    // with one error line naming the file and field, when the recipe is missing or bad (a bad
    // recipe is reported once, not on every call). Safe to call from a loading thread.
    static std::shared_ptr<AudioClip> Load(std::string_view name);

    // Makes a clip from a recipe, bypassing the cache. `where` names the recipe in error lines.
    static std::shared_ptr<AudioClip> FromJson(const nlohmann::json& recipe, std::string_view name,
                                               std::string_view where);
    static std::shared_ptr<AudioClip> FromText(std::string_view text, std::string_view name,
                                               std::string_view where);

    // Folder of the recipes; assets/sounds unless changed (changing it empties the cache).
    static void SetDirectory(const std::filesystem::path& directory);
    static std::filesystem::path Directory();

    // Names of the recipes in the folder, sorted.
    static std::vector<std::string> Available();

    // Clips made by Load since start (a cached clip is not counted again).
    static int MadeCount();
    static void ClearCache();
};

}  // namespace tv
