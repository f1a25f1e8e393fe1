/*
 * Makes audio clips from JSON recipes and keeps one result per name in a cache shared by the whole
 * process. A load by name reads the recipe file, parses the text, then renders it; a failure at
 * any of these steps is logged and comes back as a null pointer. One mutex guards the shared state
 * and is held for lookups and updates, not while a clip is being made.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <future>
#include <map>
#include <mutex>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/audio/SoundRecipe.h"

namespace tv {

namespace {

struct Cache {
    std::mutex mutex;
    std::filesystem::path directory = std::filesystem::path(TOLVARA_ASSET_DIR) / "sounds";
    // A clip being made is a future already, so a second caller waits for it instead of making
    // it again, and callers wanting other clips are not held up. Null = known bad.
    std::map<std::string, std::shared_future<std::shared_ptr<AudioClip>>, std::less<>> clips;
    // Counts clips that Load rendered successfully; clearing the cache does not reset it.
    int made = 0;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// With no dots or slashes allowed, a name such as "../x" cannot lead out of the recipe directory.
bool ValidName(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

}  // namespace

std::shared_ptr<AudioClip> Synth::FromJson(const nlohmann::json& recipe, std::string_view name,
                                           std::string_view where) {
    try {
        SoundRecipe parsed = ParseSoundRecipe(recipe);
        return std::make_shared<AudioClip>(RenderSoundRecipe(parsed, std::string(name)));
    } catch (const SoundRecipeError& e) {
        Log::Errorf("Sound recipe {}: {}", where, e.what());
    } catch (const std::exception& e) {  // e.g. a JSON value of a surprising kind
        Log::Errorf("Sound recipe {}: {}", where, e.what());
    }
    return nullptr;
}

std::shared_ptr<AudioClip> Synth::FromText(std::string_view text, std::string_view name,
                                           std::string_view where) {
    // The false turns exceptions off, so bad text yields a discarded value instead of a throw.
    nlohmann::json recipe = nlohmann::json::parse(text, nullptr, false);
    if (recipe.is_discarded()) {
        // Parse again with exceptions on, only to get the position of the fault.
        std::string detail = "not valid JSON";
        try {
            nlohmann::json again = nlohmann::json::parse(text);
            (void)again;
        } catch (const nlohmann::json::exception& e) {  // parse errors, and numbers too large for a double
            detail = fmt::format("not valid JSON ({})", e.what());
        }
        Log::Errorf("Sound recipe {}: {}", where, detail);
        return nullptr;
    }
    return FromJson(recipe, name, where);
}

// The first caller for a name stores a future and makes the clip; later callers share that result.
// Failures are stored too, so a missing file is not looked for again until the cache is cleared.
std::shared_ptr<AudioClip> Synth::Load(std::string_view name) {
    Cache& cache = TheCache();
    std::promise<std::shared_ptr<AudioClip>> promise;
    std::shared_future<std::shared_ptr<AudioClip>> known;
    std::filesystem::path directory;
    {
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.clips.find(name); it != cache.clips.end()) {
            known = it->second;
        } else {
            // Must happen under the same lock as the lookup, or two threads could both miss and
            // both render.
            cache.clips.emplace(std::string(name), promise.get_future().share());
            directory = cache.directory;
        }
    }
    // Waits only while another thread is still making this clip.
    if (known.valid()) return known.get();

    std::shared_ptr<AudioClip> clip;
    if (!ValidName(name)) {
        Log::Errorf("Sound clip \"{}\": not a clip name (letters, digits, '_' and '-' only)", name);
    } else {
        std::filesystem::path file = directory / (std::string(name) + ".json");
        std::string text;
        if (!ReadTextFile(file.string(), text)) {
            Log::Errorf("Sound clip \"{}\" not found: no recipe {}", name, file.string());
        } else {
            clip = FromText(text, name, file.string());
        }
    }
    if (clip) {
        std::lock_guard lock(cache.mutex);
        // Counted before the promise is fulfilled, so a waiting thread that receives the clip also
        // sees it in the count.
        ++cache.made;
    }
    // Needed for null as well: waiters block on this, and a promise destroyed unfulfilled would
    // make their get() throw.
    promise.set_value(clip);
    return clip;
}

void Synth::SetDirectory(const std::filesystem::path& directory) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.directory = directory;
    // Entries are keyed by name alone, so those from the old directory must go. A load already
    // under way still delivers to its waiters.
    cache.clips.clear();
}

std::filesystem::path Synth::Directory() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    return cache.directory;
}

std::vector<std::string> Synth::Available() {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a directory that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(Directory(), error)) {
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

int Synth::MadeCount() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    return cache.made;
}

void Synth::ClearCache() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    // Clips that callers still hold stay alive through their shared pointers.
    cache.clips.clear();
}

}  // namespace tv
