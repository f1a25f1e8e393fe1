/*
 * Turns a backend's raw lookup into typed reads with a default. The getters go through FindAs,
 * which calls the backend's Find and checks the stored type, so their std::get cannot throw. Two
 * mutable sets remember which keys were already warned about.
 */
#include "platform/store/SettingsStore.h"

#include "platform/Log.h"
#include "platform/Utf8.h"

namespace tv {

// The SQLite store saves these names in its type column and compares them on load, so renaming one
// makes existing rows read as missing.
const char* ToString(SettingType type) {
    switch (type) {
        case SettingType::Int:
            return "int";
        case SettingType::Float:
            return "float";
        case SettingType::String:
            return "string";
    }
    return "int";
}

const SettingValue* SettingsStore::FindAs(const std::string& key, SettingType wanted) const {
    const SettingValue* value = Find(key);
    if (!value) return nullptr;
    if (TypeOf(*value) == wanted) return value;
    // Only the key is remembered: an int read as a float, then as a string, warns once.
    if (mismatchReported_.insert(key).second) {
        Log::Warningf("Stored setting \"{}\" holds a {} but was read as a {}; the reader's default is used",
                      Utf8::Repaired(key), ToString(TypeOf(*value)), ToString(wanted));
    }
    return nullptr;
}

void SettingsStore::NoteText(const std::string& key, const std::string& text) const {
    if (Utf8::IsValid(key) && Utf8::IsValid(text)) return;
    if (!badTextReported_.insert(key).second) return;
    // If both key and text are bad, the message mentions only the name.
    Log::Warningf(
        "Stored setting \"{}\" {} not valid UTF-8; it is kept as it is and shown with U+FFFD in place "
        "of the bad bytes",
        Utf8::Repaired(key), Utf8::IsValid(key) ? "holds text that is" : "has a name that is");
}

std::int32_t SettingsStore::GetInt(const std::string& key, std::int32_t def) const {
    const SettingValue* value = FindAs(key, SettingType::Int);
    return value ? std::get<std::int32_t>(*value) : def;
}

float SettingsStore::GetFloat(const std::string& key, float def) const {
    const SettingValue* value = FindAs(key, SettingType::Float);
    return value ? std::get<float>(*value) : def;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& def) const {
    const SettingValue* value = FindAs(key, SettingType::String);
    return value ? std::get<std::string>(*value) : def;
}

}  // namespace tv
