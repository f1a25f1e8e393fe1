/*
 * Keeps settings in a sorted map owned by the object; the base class's typed getters and setters
 * reach it through Find and Write.
 */
#include "platform/store/MemorySettingsStore.h"

namespace tv {

MemorySettingsStore::MemorySettingsStore(std::vector<SettingEntry> entries) {
    // A key listed twice keeps its last value.
    for (auto& e : entries) values_.insert_or_assign(std::move(e.key), std::move(e.value));
}

std::vector<SettingEntry> MemorySettingsStore::Entries() const {
    std::vector<SettingEntry> out;
    out.reserve(values_.size());
    // Map order supplies the promised key sorting.
    for (const auto& [key, value] : values_) out.push_back({key, value});
    return out;
}

const SettingValue* MemorySettingsStore::Find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void MemorySettingsStore::Write(const std::string& key, SettingValue value) {
    values_.insert_or_assign(key, std::move(value));
}

}  // namespace tv
