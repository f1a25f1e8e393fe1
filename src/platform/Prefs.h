#pragma once
// The stored settings as game code calls them: one store for the whole process, installed
// at start-up (the SQLite file in the data folder); until one is, values live in memory.
// Main thread only, like every caller.

#include <memory>
#include <string>

#include "platform/store/SettingsStore.h"

namespace tv {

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

    // Installs the backend; null installs a fresh MemorySettingsStore.
    static void Use(std::unique_ptr<SettingsStore> store);
    // The installed backend, e.g. for the run report's Entries().
    static SettingsStore& Store();
};

}  // namespace tv
