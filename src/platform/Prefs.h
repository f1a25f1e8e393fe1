#pragma once
// The stored settings as game code calls them: one store for the whole process, installed
// at start-up (the SQLite file in the data folder); until one is, values live in memory.
// Main thread only, like every caller.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"

namespace tv {

// A key as it stood at some moment: its value, or not stored at all.
struct SettingSnapshot {
    std::string key;
    std::optional<SettingValue> value;
    friend bool operator==(const SettingSnapshot&, const SettingSnapshot&) = default;
};

class Prefs {
  public:
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int def = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float def = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static bool HasKey(const std::string& key);
    static void DeleteAll();

    // A value for this run only (a command-line choice such as the plane to fly): reads of the
    // key see it, nothing stores it, and the game's own write of the key replaces it. Survives
    // DeleteAll and Use, like the run it belongs to; ClearRunValues drops them.
    static void SetIntForRun(const std::string& key, int value);
    static void ClearRunValues();

    // ---- a replay's settings ----
    // While an overlay is on, each key it holds reads as it holds it (one held as not stored
    // reads as missing, whatever the store has), the others as usual; every write and
    // DeleteAll lands in the overlay, and EndOverlay drops it all: nothing reaches the store.
    static void BeginOverlay(const std::vector<SettingSnapshot>& keys);
    static void EndOverlay();
    static bool overlayOn();

    // ---- what a stretch of play read ----
    // From BeginWatch on, the first read or write of each key notes the key as the game would
    // have read it just before (run values and an overlay included); EndWatch hands the notes
    // over, in the order the keys were first touched. Allocates only for a key not seen yet.
    static void BeginWatch();
    static std::vector<SettingSnapshot> EndWatch();
    static bool watching();

    // Installs the backend; null installs a fresh MemorySettingsStore.
    static void Use(std::unique_ptr<SettingsStore> store);
    // The installed backend, e.g. for the run report's Entries().
    static SettingsStore& Store();
};

}  // namespace tv
