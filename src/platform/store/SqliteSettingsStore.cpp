#include "platform/store/SqliteSettingsStore.h"

#include <date/date.h>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Utf8.h"
#include "platform/store/MemorySettingsStore.h"

namespace tv {

namespace fs = std::filesystem;

namespace {

std::string Quote(const fs::path& p) {
    return fmt::format("\"{}\"", p.string());  // GCC 12 at -O3 warns of an overlap in "\"" + ...
}

// What is wrong with the file, and whether it is the file's content (then it is moved aside
// and replaced) or its circumstances (locked, unreadable: then it is left exactly as it is).
struct Trouble {
    std::string what;
    bool moveAside = false;
};

Trouble Problem(std::string what, bool moveAside) {
    return {std::move(what), moveAside};
}

Trouble FromSqlite(sqlite3* db, int rc) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
            return Problem("is not a database", true);
        case SQLITE_CORRUPT:
            return Problem(fmt::format("is damaged ({})", msg), true);
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Problem("is in use by another program", false);
        // The disk, the rights or the machine: the file may be sound, so it stays where it is
        // and the run keeps its settings in memory.
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
        case SQLITE_NOMEM:
        case SQLITE_PROTOCOL:
        case SQLITE_NOLFS:
        case SQLITE_AUTH:
        case SQLITE_INTERRUPT:
            return Problem(fmt::format("cannot be read or written ({})", msg), false);
        // Anything else comes from what the file holds (a schema it cannot read, a text too
        // large, a table that is not what it says): the file is damaged and goes aside, kept
        // whole under its new name, instead of leaving every later start without a store.
        default:
            return Problem(fmt::format("is damaged ({})", msg), true);
    }
}

// Runs one statement, handing each result row to `row`. Returns the SQLite result code.
int Query(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row = {}) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
        if (row) row(raw);
    sqlite3_finalize(raw);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnText(sqlite3_stmt* s, int col) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

// One table, keyed by the setting's name (BINARY collation: case-sensitive). The value column
// has no declared type on purpose: any declared type would give it an affinity that turns the
// string "007" into the number 7.
constexpr const char* kCreateSchema = R"sql(
    BEGIN IMMEDIATE;
    CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;
    PRAGMA application_id = 1416588406;
    PRAGMA user_version = 1;
    COMMIT;
)sql";
static_assert(SqliteSettingsStore::kApplicationId == 1416588406 && SqliteSettingsStore::kSchemaVersion == 1,
              "kCreateSchema spells these out");

// A stored row as this game's value, or nothing when the row holds something it cannot read
// (hand-edited, or from a damaged page): such a row reads as missing rather than as garbage.
std::optional<SettingValue> ReadRow(sqlite3_stmt* s, const std::string& type) {
    int cls = sqlite3_column_type(s, 2);
    if (type == ToString(SettingType::Int) && cls == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(s, 2);
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return SettingValue(static_cast<std::int32_t>(v));
    }
    if (type == ToString(SettingType::Float)) {
        // SQLite stores a NaN as NULL, so NULL under "float" is the NaN that was written.
        if (cls == SQLITE_NULL) return SettingValue(std::numeric_limits<float>::quiet_NaN());
        if (cls != SQLITE_FLOAT && cls != SQLITE_INTEGER) return std::nullopt;
        double d = sqlite3_column_double(s, 2);
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
        return SettingValue(static_cast<float>(d));
    }
    if (type == ToString(SettingType::String) && cls == SQLITE_TEXT) return SettingValue(ColumnText(s, 2));
    return std::nullopt;
}

// What is wrong with the file's header, or empty. An empty file is an empty database to SQLite;
// anything else must start with its header, whose format numbers SQLite can read (a header it
// cannot read only ever says "unsupported file format", which is no reason to give up the
// folder). A file that cannot be read at all is left for SQLite to report (it is not the
// content's fault).
std::string HeaderProblem(const fs::path& file) {
    static constexpr char kMagic[16] = "SQLite format 3";  // with its terminating zero byte
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) return "";
    unsigned char head[100] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (in.gcount() == 0 && in.eof()) return "";
    if (in.gcount() < static_cast<std::streamsize>(sizeof kMagic) ||
        std::memcmp(head, kMagic, sizeof kMagic) != 0)
        return "is not a database";
    // SQLite writes whole pages, so a file this short was cut off.
    if (in.gcount() < static_cast<std::streamsize>(sizeof head))
        return "is damaged (cut off inside its header)";
    const unsigned write = head[18], read = head[19];
    const unsigned long schema =
        (static_cast<unsigned long>(head[44]) << 24) | (head[45] << 16) | (head[46] << 8) | head[47];
    if (write < 1 || write > 2 || read < 1 || read > 2 || schema > 4)
        return fmt::format(
            "is damaged (its header gives file format {}/{} and schema format {}, which SQLite cannot read)",
            write, read, schema);
    return "";
}

std::string Stamp(std::chrono::system_clock::time_point t) {
    return date::format("%Y%m%d-%H%M%S", date::floor<std::chrono::seconds>(t));
}

// SQLite keeps a database's journal beside it under these suffixes; they belong to the broken
// file and go with it (a stale journal next to a fresh file could be replayed into it).
constexpr const char* kCompanions[] = {"-wal", "-journal", "-shm"};

fs::path WithSuffix(fs::path p, const std::string& suffix) {
    return p += suffix;
}

// Renames `file` (and its journal files) to a name no file has yet. Returns the new name, or
// an empty path with `error` set; nothing is ever deleted or overwritten.
fs::path MoveAside(const fs::path& file, std::chrono::system_clock::time_point now, std::string* error) {
    std::error_code ec;
    const fs::path base = WithSuffix(file, ".broken-" + Stamp(now));
    auto taken = [&](const fs::path& t) {
        if (fs::exists(fs::symlink_status(t, ec))) return true;
        for (const char* suffix : kCompanions)
            if (fs::exists(fs::symlink_status(WithSuffix(t, suffix), ec))) return true;
        return false;
    };
    fs::path target = base;
    for (int n = 2; taken(target); ++n) target = WithSuffix(base, fmt::format("-{}", n));
    fs::rename(file, target, ec);
    if (ec) {
        *error = ec.message();
        return {};
    }
    for (const char* suffix : kCompanions) {
        fs::path companion = WithSuffix(file, suffix);
        if (!fs::exists(fs::symlink_status(companion, ec))) continue;
        fs::rename(companion, WithSuffix(target, suffix), ec);
        if (ec) {
            *error = fmt::format("{} was moved to {}, but its journal {} could not follow ({})", Quote(file),
                                 Quote(target), Quote(companion), ec.message());
            return {};
        }
    }
    return target;
}

// Opens `file` for reading only. A WAL file needs its shared-memory index beside it, which a
// read-only folder cannot hold; with no log beside it (the game closed cleanly) there is nothing
// the index could add, so the file is then read as it stands.
int OpenReadOnlyDb(const fs::path& file, sqlite3** db) {
    auto uri = [&](const char* options) {
        std::string u = "file:";
        for (unsigned char c : file.string()) {
            if (std::isalnum(c) || std::strchr("/-_.~", c))
                u += static_cast<char>(c);
            else
                u += fmt::format("%{:02X}", c);
        }
        return u + options;
    };
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    int rc = sqlite3_open_v2(uri("?mode=ro").c_str(), db, flags, nullptr);
    if (rc == SQLITE_OK) rc = Query(*db, "SELECT count(*) FROM sqlite_master");
    std::error_code ec;
    if (rc == SQLITE_OK || fs::exists(WithSuffix(file, "-wal"), ec)) return rc;
    sqlite3_close_v2(*db);
    *db = nullptr;
    return sqlite3_open_v2(uri("?mode=ro&immutable=1").c_str(), db, flags, nullptr);
}

}  // namespace

struct SqliteSettingsStore::Attempt {
    Attempt(Trouble t) : trouble(std::move(t)) {}
    Attempt(std::unique_ptr<SqliteSettingsStore> s) : store(std::move(s)) {}

    std::unique_ptr<SqliteSettingsStore> store;
    Trouble trouble;
    bool readOnly = false;  // the file system refused writing, though the file looked writable
};

void SqliteSettingsStore::CloseDb::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void SqliteSettingsStore::FinalizeStmt::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

SqliteSettingsStore::SqliteSettingsStore(fs::path file, Db db) : file_(std::move(file)), db_(std::move(db)) {}
SqliteSettingsStore::~SqliteSettingsStore() = default;

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const fs::path& folder, const Clock& now) {
    const fs::path file = folder / kFileName;
    DataFolderResult dir = DataFolder::Prepare(folder);
    if (!dir.ok()) {
        Log::Errorf("Settings store {} cannot be used: {}", Quote(file), dir.error);
        return nullptr;
    }
    // A file that may be read but not written still holds the player's progress: use it.
    std::error_code ec;
    if (dir.readOnly || (fs::exists(file, ec) && ::access(file.c_str(), W_OK) != 0))
        return OpenReadOnly(file, dir.readOnly ? "the data folder" : "the file");
    Attempt first = TryOpen(file, false);
    if (first.store) return std::move(first.store);
    if (first.readOnly) return OpenReadOnly(file, "the file system");
    Log::Errorf("Settings store {} {}", Quote(file), first.trouble.what);
    if (!first.trouble.moveAside) return nullptr;

    std::string error;
    fs::path moved = MoveAside(file, now(), &error);
    if (moved.empty()) {
        Log::Errorf("Settings store {} could not be moved aside: {}", Quote(file), error);
        return nullptr;
    }
    Log::Warningf("Settings store {} was moved aside to {}; starting with fresh settings", Quote(file),
                  Quote(moved));
    Attempt fresh = TryOpen(file, false);
    if (fresh.store) return std::move(fresh.store);
    Log::Errorf("Settings store {} {}, even as a fresh file", Quote(file), fresh.trouble.what);
    return nullptr;
}

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::OpenReadOnly(const fs::path& file,
                                                                       const char* what) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        Log::Errorf("Settings store {} cannot be created: {} is read-only", Quote(file), what);
        return nullptr;
    }
    Attempt attempt = TryOpen(file, true);
    if (!attempt.store) {
        // Nothing is moved aside or repaired: a read-only file is left exactly as it is.
        Log::Errorf("Settings store {} {} (and {} is read-only)", Quote(file), attempt.trouble.what, what);
        return nullptr;
    }
    Log::Warningf(
        "Settings store {} is read-only ({} cannot be written): the stored settings are used, but "
        "changes will not be saved",
        Quote(file), what);
    return std::move(attempt.store);
}

std::unique_ptr<SettingsStore> SqliteSettingsStore::OpenOrMemory(const fs::path& folder, const Clock& now) {
    if (auto store = Open(folder, now)) return store;
    Log::Errorf("Settings store {} is unavailable: settings are kept in memory and will not be saved",
                Quote(folder / kFileName));
    return std::make_unique<MemorySettingsStore>();
}

SqliteSettingsStore::Attempt SqliteSettingsStore::TryOpen(const fs::path& file, bool readOnly) {
    std::error_code ec;
    auto st = fs::status(file, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) return Problem("is not a regular file", true);
    // Look at the header before SQLite does: on a file that is no database at all, SQLite
    // would take a journal lying beside it for a stale one of its own and delete it.
    if (fs::exists(st)) {
        std::string header = HeaderProblem(file);
        if (!header.empty()) return Problem(header, true);
    }
    // A folder where SQLite keeps its journal makes every open fail with a bare "disk I/O error".
    for (const char* suffix : kCompanions) {
        fs::path companion = WithSuffix(file, suffix);
        auto cs = fs::symlink_status(companion, ec);
        if (fs::exists(cs) && !fs::is_regular_file(cs))
            return Problem(
                fmt::format("cannot be used: {} is {}, where the database keeps its journal; move it "
                            "away",
                            Quote(companion), fs::is_directory(cs) ? "a folder" : "not a regular file"),
                false);
    }

    sqlite3* raw = nullptr;
    int rc = readOnly
                 ? OpenReadOnlyDb(file, &raw)
                 : sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK)
        return Problem(fmt::format("cannot be opened ({})", raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)),
                       false);
    sqlite3_extended_result_codes(db.get(), 1);
    // A second copy of the game holding the file: wait briefly rather than fail at once.
    sqlite3_busy_timeout(db.get(), 250);
    if (!readOnly && sqlite3_db_readonly(db.get(), "main") == 1) {
        Attempt a(Problem("is read-only", false));
        a.readOnly = true;
        return a;
    }

    // The whole file is checked before anything is read from it or built on it: a damaged
    // page can make a file look new (no table found, so one is made, which then fails), and
    // such a file must be moved aside, not leave every later start without a store. The full
    // check, not the quick one: a page whose keys are out of order passes the quick check,
    // and an update can then miss the row it replaces, so a saved value would come back old
    // on the next start. The table holds a few dozen rows; the full check costs no more.
    std::string damage;
    rc = Query(db.get(), "PRAGMA integrity_check", [&](sqlite3_stmt* s) {
        std::string line = ColumnText(s, 0);
        if (line != "ok" && damage.empty()) damage = line;
    });
    if (rc != SQLITE_OK) return FromSqlite(db.get(), rc);
    if (!damage.empty()) return Problem(fmt::format("is damaged ({})", damage), true);

    std::vector<std::string> tables;
    rc = Query(
        db.get(),
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "ORDER BY name",
        [&](sqlite3_stmt* s) { tables.push_back(ColumnText(s, 0)); });
    if (rc != SQLITE_OK) return FromSqlite(db.get(), rc);
    int version = 0, appId = 0;
    rc = Query(db.get(), "PRAGMA user_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
    if (rc == SQLITE_OK)
        rc = Query(db.get(), "PRAGMA application_id",
                   [&](sqlite3_stmt* s) { appId = sqlite3_column_int(s, 0); });
    if (rc != SQLITE_OK) return FromSqlite(db.get(), rc);

    if (tables.empty() && version == 0 && readOnly) {
        // An empty file that cannot be written holds no settings; there is nothing to read.
    } else if (tables.empty() && version == 0) {
        rc = sqlite3_exec(db.get(), kCreateSchema, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            // A file that shows no table yet and cannot take one holds something under that
            // name that is no table (a damaged schema row): a plain error, so it goes aside.
            Trouble trouble = FromSqlite(db.get(), rc);  // before ROLLBACK replaces the message
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return trouble;
        }
    } else if (version == 0) {
        return Problem(fmt::format("holds tables this game does not know ({})", fmt::join(tables, ", ")),
                       true);
    } else if (version != kSchemaVersion) {
        return Problem(fmt::format("has schema version {}, and this game knows only version {}", version,
                                   kSchemaVersion),
                       true);
    } else if (appId != kApplicationId) {
        return Problem(fmt::format("was not written by this game (application id {:#x})", appId), true);
    } else if (tables != std::vector<std::string>{"settings"}) {
        return Problem(fmt::format("has tables this game does not know ({})", fmt::join(tables, ", ")), true);
    } else {
        std::vector<std::string> columns;
        rc = Query(db.get(), "PRAGMA table_info(settings)",
                   [&](sqlite3_stmt* s) { columns.push_back(ColumnText(s, 1)); });
        if (rc != SQLITE_OK) return FromSqlite(db.get(), rc);
        if (columns != std::vector<std::string>{"key", "type", "value"})
            return Problem(fmt::format("has a settings table with the columns ({}), not (key, type, value)",
                                       fmt::join(columns, ", ")),
                           true);
    }

    std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(file, std::move(db)));
    store->readOnly_ = readOnly;
    rc = store->Load(!tables.empty());
    if (rc != SQLITE_OK) return FromSqlite(store->db_.get(), rc);
    return store;
}

int SqliteSettingsStore::Load(bool hasTable) {
    sqlite3* db = db_.get();
    if (readOnly_) return hasTable ? LoadRows() : SQLITE_OK;
    // WAL: a write is one append to the log and one sync, where the rollback journal creates,
    // syncs and deletes a second file for every commit, and writes here are single small commits
    // (a coin, a toggle). synchronous=FULL syncs each commit, so even a power cut keeps it.
    int rc =
        Query(db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* s) { journalMode_ = ColumnText(s, 0); });
    if (rc != SQLITE_OK) return rc;
    if (journalMode_ != "wal")
        Log::Warningf("Settings store {} keeps its \"{}\" journal (this file system refuses WAL)",
                      Quote(file_), journalMode_);
    rc = Query(db, "PRAGMA synchronous = FULL");
    if (rc != SQLITE_OK) return rc;

    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v3(db,
                            "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                            -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    upsert_.reset(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_prepare_v3(db, "DELETE FROM settings", -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    deleteAll_.reset(raw);
    if (rc != SQLITE_OK) return rc;

    return LoadRows();
}

int SqliteSettingsStore::LoadRows() {
    return Query(db_.get(), "SELECT key, type, value FROM settings", [&](sqlite3_stmt* s) {
        std::string key = ColumnText(s, 0);
        std::string type = ColumnText(s, 1);
        std::optional<SettingValue> value;
        if (sqlite3_column_type(s, 0) == SQLITE_TEXT) value = ReadRow(s, type);
        if (value) {
            const auto* text = std::get_if<std::string>(&*value);
            NoteText(key, text ? *text : std::string());
            values_.insert_or_assign(std::move(key), std::move(*value));
        } else {
            Log::Warningf(
                "Settings store {}: stored setting \"{}\" (type \"{}\") holds a value this game cannot "
                "read; it reads as missing",
                Quote(file_), Utf8::Repaired(key), Utf8::Repaired(type));
        }
    });
}

std::vector<SettingEntry> SqliteSettingsStore::Entries() const {
    std::vector<SettingEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) out.push_back({key, value});
    return out;
}

const SettingValue* SqliteSettingsStore::Find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void SqliteSettingsStore::Write(const std::string& key, SettingValue value) {
    if (readOnly_) {  // said once at open: changes hold for this run only
        values_.insert_or_assign(key, std::move(value));
        return;
    }
    sqlite3_stmt* s = upsert_.get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(s, 2, ToString(TypeOf(value)), -1, SQLITE_STATIC);
    if (auto* i = std::get_if<std::int32_t>(&value)) sqlite3_bind_int(s, 3, *i);
    if (auto* f = std::get_if<float>(&value)) sqlite3_bind_double(s, 3, static_cast<double>(*f));
    if (auto* str = std::get_if<std::string>(&value))
        sqlite3_bind_text(s, 3, str->data(), static_cast<int>(str->size()), SQLITE_STATIC);
    int rc = sqlite3_step(s);
    std::string msg = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_.get());
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    // The copy in memory takes the value either way, so the rest of this run stays consistent.
    if (rc != SQLITE_DONE)
        Log::Errorf("Settings store {} could not save \"{}\" ({}); the value holds for this run only",
                    Quote(file_), Utf8::Repaired(key), msg);
    values_.insert_or_assign(key, std::move(value));
}

void SqliteSettingsStore::DeleteAll() {
    if (readOnly_) {
        values_.clear();
        return;
    }
    int rc = sqlite3_step(deleteAll_.get());
    std::string msg = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_.get());
    sqlite3_reset(deleteAll_.get());
    if (rc != SQLITE_DONE)
        Log::Errorf("Settings store {} could not erase its settings ({}); they are erased for this run only",
                    Quote(file_), msg);
    values_.clear();
}

}  // namespace tv
