#pragma once
// Settings kept in memory only: the store for tests, and the fallback when no settings file
// can be used (the game keeps running; nothing outlives the process).

#include <map>

#include "platform/store/SettingsStore.h"

namespace tv {

class MemorySettingsStore : public SettingsStore {
  public:
    MemorySettingsStore() = default;
    explicit MemorySettingsStore(std::vector<SettingEntry> entries);

    void DeleteAll() override { values_.clear(); }
    std::vector<SettingEntry> Entries() const override;
    std::string Location() const override { return "memory"; }

  protected:
    const SettingValue* Find(const std::string& key) const override;
    void Write(const std::string& key, SettingValue value) override;

  private:
    std::map<std::string, SettingValue> values_;
};

}  // namespace tv
