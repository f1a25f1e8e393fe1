/*
 * Keeps settings in one process-wide store, with a layer of integers over it that last for this
 * run only. Writes go to the store and drop the key's run value; GetInt and HasKey look at the run
 * layer first. Both live in function-local statics, so they are ready at the first call.
 */
#include "platform/Prefs.h"

#include <map>

#include "platform/store/MemorySettingsStore.h"

namespace tv {

namespace {
std::unique_ptr<SettingsStore>& Installed() {
    static std::unique_ptr<SettingsStore> store = std::make_unique<MemorySettingsStore>();
    return store;
}
std::map<std::string, int, std::less<>>& RunValues() {
    static std::map<std::string, int, std::less<>> values;
    return values;
}
}  // namespace

void Prefs::SetInt(const std::string& key, int value) {
    // Without the erase, GetInt would go on returning the run value: after SetIntForRun(key, 3)
    // and SetInt(key, 5) it has to give 5.
    RunValues().erase(key);
    Store().SetInt(key, value);
}
int Prefs::GetInt(const std::string& key, int def) {
    auto it = RunValues().find(key);
    return it != RunValues().end() ? it->second : Store().GetInt(key, def);
}
void Prefs::SetFloat(const std::string& key, float value) {
    RunValues().erase(key);
    Store().SetFloat(key, value);
}
float Prefs::GetFloat(const std::string& key, float def) {
    return Store().GetFloat(key, def);
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    RunValues().erase(key);
    Store().SetString(key, value);
}
std::string Prefs::GetString(const std::string& key, const std::string& def) {
    return Store().GetString(key, def);
}
bool Prefs::HasKey(const std::string& key) {
    return RunValues().count(key) || Store().HasKey(key);
}
void Prefs::DeleteAll() {
    Store().DeleteAll();
}

void Prefs::SetIntForRun(const std::string& key, int value) {
    RunValues()[key] = value;
}
void Prefs::ClearRunValues() {
    RunValues().clear();
}

// The old store is destroyed here, so a reference taken from Store() must not be kept across this
// call.
void Prefs::Use(std::unique_ptr<SettingsStore> store) {
    Installed() = store ? std::move(store) : std::make_unique<MemorySettingsStore>();
}

SettingsStore& Prefs::Store() {
    return *Installed();
}

}  // namespace tv
