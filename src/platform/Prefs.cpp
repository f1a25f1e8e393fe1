#include "platform/Prefs.h"

#include "platform/store/MemorySettingsStore.h"

namespace tv {

namespace {
std::unique_ptr<SettingsStore>& Installed() {
    static std::unique_ptr<SettingsStore> store = std::make_unique<MemorySettingsStore>();
    return store;
}
}  // namespace

void Prefs::SetInt(const std::string& key, int value) {
    Store().SetInt(key, value);
}
int Prefs::GetInt(const std::string& key, int def) {
    return Store().GetInt(key, def);
}
void Prefs::SetFloat(const std::string& key, float value) {
    Store().SetFloat(key, value);
}
float Prefs::GetFloat(const std::string& key, float def) {
    return Store().GetFloat(key, def);
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}
std::string Prefs::GetString(const std::string& key, const std::string& def) {
    return Store().GetString(key, def);
}
bool Prefs::HasKey(const std::string& key) {
    return Store().HasKey(key);
}
void Prefs::DeleteAll() {
    Store().DeleteAll();
}

void Prefs::Use(std::unique_ptr<SettingsStore> store) {
    Installed() = store ? std::move(store) : std::make_unique<MemorySettingsStore>();
}

SettingsStore& Prefs::Store() {
    return *Installed();
}

}  // namespace tv
