#pragma once
// The stored settings as the game sees them: integer, float and string values under
// case-sensitive keys. Backends (memory, SQLite) supply lookup and writing; the reading
// rules live here once, so every backend answers the same way.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

namespace tv {

enum class SettingType { Int, Float, String };

// The variant's alternatives are in SettingType order.
using SettingValue = std::variant<std::int32_t, float, std::string>;

const char* ToString(SettingType type);
inline SettingType TypeOf(const SettingValue& value) {
    return static_cast<SettingType>(value.index());
}

struct SettingEntry {
    std::string key;
    SettingValue value;

    SettingType type() const { return TypeOf(value); }
    friend bool operator==(const SettingEntry&, const SettingEntry&) = default;
};

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    // A missing key reads as `def`. A key stored with another type also reads as `def`, and
    // the first such read of each key logs a warning naming it (a per-frame reader would
    // otherwise flood the log).
    std::int32_t GetInt(const std::string& key, std::int32_t def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;

    // Writing a key that holds another type replaces it, type and all.
    void SetInt(const std::string& key, std::int32_t value) { Write(key, SettingValue(value)); }
    void SetFloat(const std::string& key, float value) { Write(key, SettingValue(value)); }
    void SetString(const std::string& key, const std::string& value) {
        NoteText(key, value);
        Write(key, SettingValue(value));
    }

    bool HasKey(const std::string& key) const { return Find(key) != nullptr; }
    // The value stored under `key`, whatever its type; empty when the key is not stored.
    std::optional<SettingValue> Value(const std::string& key) const {
        const SettingValue* v = Find(key);
        return v ? std::optional<SettingValue>(*v) : std::nullopt;
    }
    virtual void DeleteAll() = 0;

    // Every stored value, sorted by key (byte order, so "Cash" comes before "cash").
    virtual std::vector<SettingEntry> Entries() const = 0;

    // Where the values live, for log lines and the run report: a file path or "memory".
    virtual std::string Location() const = 0;
    // True when the values come from a file that cannot be written: changes hold for this run only.
    virtual bool ReadOnly() const { return false; }

  protected:
    // The stored value under `key`, or null. Valid until the next write or DeleteAll.
    virtual const SettingValue* Find(const std::string& key) const = 0;
    virtual void Write(const std::string& key, SettingValue value) = 0;

    // Text is stored as it is, but a key or text that is not UTF-8 gets one warning naming the
    // key: it is shown, reported and written elsewhere with U+FFFD in place of the bad bytes.
    void NoteText(const std::string& key, const std::string& text) const;

  private:
    const SettingValue* FindAs(const std::string& key, SettingType wanted) const;

    mutable std::unordered_set<std::string> mismatchReported_;
    mutable std::unordered_set<std::string> badTextReported_;
};

}  // namespace tv
