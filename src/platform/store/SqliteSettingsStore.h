#pragma once
// Settings in "settings.db", an SQLite file in the data folder. Every write is committed
// before the call returns, so a crash never loses a coin. Reads are served from an
// in-memory copy loaded at open, so a per-frame reader never waits on the disk.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "platform/store/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tv {

class SqliteSettingsStore : public SettingsStore {
  public:
    static constexpr const char* kFileName = "settings.db";
    static constexpr int kSchemaVersion = 1;
    // Marks the file as this game's ("Tolv"), so another program's database is not taken for ours.
    static constexpr int kApplicationId = 0x546f6c76;

    // Gives the time stamped on a file that is moved aside; tests pass a fixed one.
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static std::chrono::system_clock::time_point SystemNow() { return std::chrono::system_clock::now(); }

    // Opens settings.db in `folder`, creating the folder and the file when missing. A file that
    // is not a settings database of a known schema is logged, moved aside as
    // "settings.db.broken-YYYYMMDD-HHMMSS" (UTC) and replaced by a fresh one. Returns null,
    // after an error line, when no file can be used at all; a readable file is never lost.
    static std::unique_ptr<SqliteSettingsStore> Open(const std::filesystem::path& folder,
                                                     const Clock& now = SystemNow);

    // A file (or data folder) that can be read but not written is opened read-only: every
    // stored value is read, a warning says once that changes will not be saved, and writes
    // hold for this run only.

    // As Open, but never fails: when no file can be used the game goes on with a
    // MemorySettingsStore, and an error line says nothing will be saved.
    static std::unique_ptr<SettingsStore> OpenOrMemory(const std::filesystem::path& folder,
                                                       const Clock& now = SystemNow);

    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    void DeleteAll() override;
    std::vector<SettingEntry> Entries() const override;
    std::string Location() const override { return file_.string(); }
    bool ReadOnly() const override { return readOnly_; }

    const std::filesystem::path& File() const { return file_; }
    // "wal" normally; another journal mode only where the file system cannot share memory.
    const std::string& JournalMode() const { return journalMode_; }

  protected:
    const SettingValue* Find(const std::string& key) const override;
    void Write(const std::string& key, SettingValue value) override;

  private:
    struct CloseDb {
        void operator()(sqlite3* db) const;
    };
    struct FinalizeStmt {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using Db = std::unique_ptr<sqlite3, CloseDb>;
    using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;
    struct Attempt;

    SqliteSettingsStore(std::filesystem::path file, Db db);
    static Attempt TryOpen(const std::filesystem::path& file, bool readOnly);
    static std::unique_ptr<SqliteSettingsStore> OpenReadOnly(const std::filesystem::path& file,
                                                             const char* what);
    int Load(bool hasTable);  // an SQLite result code
    int LoadRows();

    std::filesystem::path file_;
    std::string journalMode_;
    Db db_;
    Stmt upsert_;
    Stmt deleteAll_;
    std::map<std::string, SettingValue> values_;
    bool readOnly_ = false;
};

}  // namespace tv
