// The SQLite settings file: writes reach the disk at once, and a file it cannot use is
// reported, kept byte for byte under a new name, and replaced by a fresh one.

#include <date/date.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <random>

#include "platform/Utf8.h"
#include "platform/store/SqliteSettingsStore.h"
#include "platform/store/StoreTestSupport.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using test::LogLinesAt;
using test::ReadBytes;
using test::WriteBytes;

// 2026-12-22 22:15:30 UTC: the moved-aside name is known in advance.
std::chrono::system_clock::time_point FixedNow() {
    using namespace std::chrono;
    // The sum is a time point in whole seconds, which converts without loss to the system clock's
    // own, at least as fine, precision. Its date and time parts must agree with the digits in
    // kBrokenName: 2026-12-22 gives 20261222 and 22:15:30 gives 221530.
    return date::sys_days{date::year{2026} / 12 / 22} + hours{22} + minutes{15} + seconds{30};
}
// Tests build the longer names from this one: a journal keeps its own suffix after it ("-wal",
// "-journal"), and a second broken file of the same second gets "-2".
constexpr const char* kBrokenName = "settings.db.broken-20261222-221530";

// Searching with the closing quote included keeps a longer path from matching: a line that names
// only "settings.db-wal" does not count as naming "settings.db".
std::string Quoted(const fs::path& p) {
    return fmt::format("\"{}\"", p.string());
}

// Runs SQL on the file through a connection of its own, as another program would.
void Exec(const fs::path& file, const std::string& sql) {
    // sqlite3_open creates the file when it is missing, and several broken cases rely on that to
    // make theirs from nothing.
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but goes
    // on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    // err is still null when the SQL succeeded, and sqlite3_free does nothing with a null pointer.
    sqlite3_free(err);
    sqlite3_close(db);
}

// The rows of a query, each row's columns joined with '|', read through a separate connection.
std::vector<std::string> Rows(const fs::path& file, const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    // Read-only mode does not create a missing file, so a wrong path shows up as a failure here
    // instead of as an empty database. EXPECT is used because ASSERT cannot return from a function
    // that has a result.
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // If the prepare failed, s is still null and the loop is skipped, so the caller gets no rows
    // as well as the reported failure.
    while (s && sqlite3_step(s) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            // SQLite turns numbers into text here, so an integer 250 reads as "250" and a real 0.5
            // as "0.5". The pointer is good only until the next step or finalize, which is why the
            // text is copied into row. SQL NULL gives a null pointer.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            if (c) row += "|";
            row += text ? text : "NULL";
        }
        rows.push_back(row);
    }
    // The statement has to go first: sqlite3_close refuses to close a connection that still has an
    // unfinalized statement.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

// All parts must occur in one and the same line, in any order. Parts spread over two lines do not
// count, so a path in one message and a reason in another give false.
bool HasLine(const std::vector<std::string>& lines, const std::vector<std::string>& parts) {
    for (const auto& line : lines) {
        bool all = true;
        for (const auto& p : parts) all = all && line.find(p) != std::string::npos;
        if (all) return true;
    }
    return false;
}

// Every regular file under `folder`, by relative path, with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // Folders get no entry of their own, only the files in them: a folder called settings.db
    // holding notes.txt is recorded as "settings.db/notes.txt".
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = ReadBytes(e.path());
    return files;
}

constexpr const char* kOurSchema =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA application_id = 1416588406;";

// Stores are locals of the test bodies, so they are closed before the fixture's folder is
// destroyed. Open passes the fixed clock, so a file moved aside in any of these tests gets a name
// built on kBrokenName.
class SqliteSettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::Clear(); }
    fs::path File() const { return folder.path() / "settings.db"; }
    std::unique_ptr<SqliteSettingsStore> Open() { return SqliteSettingsStore::Open(folder.path(), FixedNow); }

    test::TempFolder folder;
};

// The rows are read through a second connection while the store is still open, so a value kept
// only in the store's memory or in an uncommitted transaction would not show up.
TEST_F(SqliteSettingsStoreTest, EveryWriteIsInTheFileBeforeTheCallReturns) {
    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->JournalMode(), "wal");
    EXPECT_EQ(store->Location(), File().string());

    store->SetInt("Cash", 250);
    store->SetFloat("Music", 0.5f);
    store->SetString("PlayDate", "12/22/2026 10:15:30");
    EXPECT_EQ(
        Rows(File(), "SELECT key, type, value FROM settings ORDER BY key"),
        (std::vector<std::string>{"Cash|int|250", "Music|float|0.5", "PlayDate|string|12/22/2026 10:15:30"}));
    // The key changes from int to string. The query must give exactly one row, so the old row has
    // to be replaced, type column included.
    store->SetString("Cash", "x");
    EXPECT_EQ(Rows(File(), "SELECT type, value FROM settings WHERE key = 'Cash'"),
              std::vector<std::string>{"string|x"});
    store->DeleteAll();
    EXPECT_EQ(Rows(File(), "SELECT count(*) FROM settings"), std::vector<std::string>{"0"});
}

TEST_F(SqliteSettingsStoreTest, ACrashRightAfterAWriteKeepsTheValue) {
    // The child writes and dies without closing anything: no destructor, no checkpoint.
    EXPECT_EXIT(
        {
            auto store = Open();
            if (!store) std::_Exit(2);
            store->SetInt("Cash", 321);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // The write was made in the child process, so this process can only get 321 from the file.
    // Exit code 2 in the child tells a failed open apart from a completed write.
    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("Cash"), 321);
    EXPECT_TRUE(LogLinesAt(LogLevel::Error).empty());
}

// Level was stored while the table existed and Cash after it was dropped. Both must still read
// back, so the store has to answer from values it holds in memory and keep a new value even when
// the file refuses it.
TEST_F(SqliteSettingsStoreTest, AWriteTheFileRefusesIsLoggedAndHoldsForThisRun) {
    auto store = Open();
    ASSERT_NE(store, nullptr);
    store->SetInt("Level", 6);
    Exec(File(), "DROP TABLE settings");  // pulled from under the store by another program
    store->SetInt("Cash", 5);
    EXPECT_TRUE(HasLine(LogLinesAt(LogLevel::Error), {Quoted(File()), "\"Cash\"", "this run only"}))
        << ::testing::PrintToString(LogLinesAt(LogLevel::Error));
    EXPECT_EQ(store->GetInt("Cash"), 5);
    EXPECT_EQ(store->GetInt("Level"), 6);
}

// make gets the path of a settings file that does not exist yet, in an otherwise empty folder, and
// has to leave something there. The name becomes part of the test's name, so it may hold only
// letters and digits and must be unique.
struct BrokenCase {
    const char* name;
    std::function<void(const fs::path& file)> make;
    const char* reason;  // what the error line must say is wrong
};

std::string RandomBytes(size_t n, unsigned seed) {
    // The standard fixes the sequence mt19937 gives for a seed, so a case has the same bytes on
    // every run and a failure can be repeated.
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

// The bytes of a store of ours whose schema row no longer says "table" and whose schema
// version reads 0: to a query for tables it looks like a new file.
std::string WithSchemaRowNoLongerATable(const fs::path& f) {
    Exec(f, std::string(kOurSchema) + "PRAGMA user_version = 1;" +
                "INSERT INTO settings VALUES ('Cash', 'int', 900);");
    // Exec has closed its connection by now, so the committed rows are in the main file and its
    // bytes can be edited directly.
    std::string bytes = ReadBytes(f);
    // The schema row stores its type, name and table name one after another without separators:
    // "table", "settings", "settings". The CREATE TABLE text in the same row does not match this
    // search.
    auto at = bytes.find("tablesettingssettings");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no schema row for the settings table in the file";
        return bytes;
    }
    // "Table" is not equal to "table" in SQLite's default, case-sensitive comparison, so a query
    // for type = 'table' no longer finds the row. The length stays the same, so the record is
    // still well formed.
    bytes[at] = 'T';
    bytes.replace(60, 4, std::string(4, '\0'));  // the header's schema version
    return bytes;
}

const BrokenCase kBrokenCases[] = {
    {"GarbageText", [](const fs::path& f) { WriteBytes(f, "this is not a database\n"); },
     "is not a database"},
    {"RandomBytes", [](const fs::path& f) { WriteBytes(f, RandomBytes(8192, 7)); }, "is not a database"},
    {"GarbageWithStaleJournals",
     [](const fs::path& f) {
         WriteBytes(f, RandomBytes(4096, 11));
         // The += works on a temporary copy of the path and adds the suffix without a separator.
         // The journals have to move along with the main file, since SQLite finds them by name and
         // would otherwise meet them beside the fresh one.
         WriteBytes(fs::path(f) += "-wal", RandomBytes(5000, 12));
         WriteBytes(fs::path(f) += "-journal", RandomBytes(600, 13));
     },
     "is not a database"},
    {"DamagedPages",
     [](const fs::path& f) {
         Exec(f, std::string(kOurSchema) + "PRAGMA user_version = 1;" +
                     "INSERT INTO settings VALUES ('Cash', 'int', 900), ('Level', 'int', 6);");
         std::string bytes = ReadBytes(f);
         ASSERT_GE(bytes.size(), 8192u);
         // With 4096-byte pages, the first page holds the header and the schema and the second
         // starts at offset 4096. Page one stays intact, so the file still opens as a database and
         // the damage is met only in the table.
         bytes.replace(4096, 4096, RandomBytes(4096, 5));  // the settings table's page
         WriteBytes(f, bytes);
     },
     "is damaged"},
    {"KeysOutOfOrder",  // sound pages, but a key rewritten in place: an update can miss its row
     [](const fs::path& f) {
         Exec(
             f,
             std::string(kOurSchema) + "PRAGMA user_version = 1;" +
                 "INSERT INTO settings VALUES ('Aaaa', 'int', 1), ('Bbbb', 'int', 2), ('Cash', 'int', 900);");
         std::string bytes = ReadBytes(f);
         auto at = bytes.find("Aaaa");
         ASSERT_NE(at, std::string::npos);
         // The key must occur just once, or the edit below might hit some other copy of the text
         // and leave the row's key as it was.
         ASSERT_EQ(bytes.find("Aaaa", at + 1), std::string::npos);
         // The new key is as long as the old one, so no length or offset in the page changes. The
         // order becomes Cccc, Bbbb, Cash, while sorted it would be Bbbb, Cash, Cccc.
         bytes.replace(at, 4, "Cccc");  // now first in the page, though it sorts last
         WriteBytes(f, bytes);
     },
     "is damaged (row not in PRIMARY KEY order"},
    {"DamagedSchemaAndTable",  // looks new to a query for tables, and its table's page is cut short
     [](const fs::path& f) { WriteBytes(f, WithSchemaRowNoLongerATable(f).substr(0, 4096 + 77)); },
     "is damaged"},
    {"SchemaRowNoLongerATable",  // sound pages, but the file looks new and cannot take a table
     [](const fs::path& f) { WriteBytes(f, WithSchemaRowNoLongerATable(f)); },
     "is damaged (table settings already exists)"},
    {"SchemaTextTooBig",  // a file the store fuzz target made: its schema cannot even be read
     [](const fs::path& f) {
         // The sample is copied into the scratch folder because opening the store moves the broken
         // file aside; the one in the source tree stays where it is.
         WriteBytes(f,
                    ReadBytes(fs::path(TOLVARA_TEST_DIR) / "platform/store/damaged/schema-text-too-big.db"));
     },
     "is damaged (string or blob too big)"},
    {"UnreadableHeaderFormat",  // what SQLite only calls an "unsupported file format"
     [](const fs::path& f) {
         Exec(f, std::string(kOurSchema) + "INSERT INTO settings VALUES ('Cash', 'int', 900);");
         std::string bytes = ReadBytes(f);
         // The schema format is a four-byte big-endian number at offset 44, so byte 47 is its
         // lowest: 00 00 00 ff reads as 255, while SQLite knows formats up to 4.
         bytes[47] = '\xff';  // schema format 255
         WriteBytes(f, bytes);
     },
     "is damaged (its header gives file format 1/1 and schema format 255"},
    {"CutOffInsideTheHeader",
     [](const fs::path& f) {
         Exec(f, kOurSchema);
         // An SQLite header is 100 bytes long, so 97 bytes keep the opening signature but lose the
         // header's last three.
         WriteBytes(f, ReadBytes(f).substr(0, 97));
     },
     "is damaged (cut off inside its header)"},
    {"OtherColumns",
     [](const fs::path& f) {
         // The application id and version 1 are in order here, so it is the missing type column
         // that has to be noticed.
         Exec(f,
              "CREATE TABLE settings (key TEXT PRIMARY KEY, value); PRAGMA user_version = 1;"
              "PRAGMA application_id = 1416588406; INSERT INTO settings VALUES ('Cash', 900);");
     },
     "with the columns (key, value)"},
    {"UnknownSchemaVersion",
     [](const fs::path& f) {
         Exec(f, std::string(kOurSchema) +
                     "PRAGMA user_version = 7; INSERT INTO settings VALUES ('Cash', 'int', 1);");
     },
     "has schema version 7"},
    {"ForeignTables",
     [](const fs::path& f) {
         Exec(f, "CREATE TABLE scores (name, points); INSERT INTO scores VALUES ('a', 1);");
     },
     "holds tables this game does not know (scores)"},
    {"AnotherProgramsDatabase",
     [](const fs::path& f) {
         // The column names and the version match the store's own, but application_id stays at 0.
         // Matching columns alone must not make the store adopt another program's file.
         Exec(f,
              "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
              "PRAGMA user_version = 1; INSERT INTO settings VALUES ('Cash', 'int', 5);");
     },
     "was not written by this game"},
    {"FolderInTheWay",
     [](const fs::path& f) {
         // The whole folder has to be moved, contents included: notes.txt must turn up inside a
         // folder with the broken name.
         fs::create_directories(f);
         WriteBytes(f / "notes.txt", "keep me");
     },
     "is not a regular file"},
};

// GoogleTest finds this by argument lookup, so it must stay in the same namespace as the type.
// Without it a failure would show the struct as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenSettingsFileTest : public SqliteSettingsStoreTest,
                               public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSettingsFileTest, IsReportedKeptUnderANewNameAndReplacedByAFreshFile) {
    GetParam().make(File());
    const auto before = Snapshot(folder.path());
    // If make left no file, the comparison loop below would pass without checking anything.
    ASSERT_FALSE(before.empty());

    auto store = Open();
    ASSERT_NE(store, nullptr);
    const fs::path moved = folder.path() / kBrokenName;
    EXPECT_TRUE(HasLine(LogLinesAt(LogLevel::Error), {Quoted(File()), GetParam().reason}))
        << "errors: " << ::testing::PrintToString(LogLinesAt(LogLevel::Error));
    EXPECT_TRUE(HasLine(LogLinesAt(LogLevel::Warning), {Quoted(File()), Quoted(moved)}));

    // Every byte of the old file (and of its journals) is there under the new name.
    const auto after = Snapshot(folder.path());
    for (const auto& [name, bytes] : before) {
        // Only the leading "settings.db" is swapped and the rest is kept: "settings.db-wal"
        // becomes the broken name plus "-wal", and "settings.db/notes.txt" the broken name plus
        // "/notes.txt".
        std::string renamed = kBrokenName + name.substr(std::string("settings.db").size());
        ASSERT_TRUE(after.count(renamed)) << renamed;
        // Comparing inside EXPECT_TRUE keeps thousands of binary bytes out of the failure message,
        // which names the two files instead.
        EXPECT_TRUE(after.at(renamed) == bytes) << renamed << " differs from the original " << name;
    }

    // The fresh store starts empty, works, and is a good file the next time.
    EXPECT_TRUE(store->Entries().empty());
    store->SetInt("Cash", 5);
    // The first store is closed and the log emptied before the second open, so the error check
    // below sees only what reopening the fresh file reports.
    store.reset();
    Log::Clear();
    store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("Cash"), 5);
    EXPECT_TRUE(LogLinesAt(LogLevel::Error).empty());
    EXPECT_FALSE(fs::exists(folder.path() / (std::string(kBrokenName) + "-2")));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenSettingsFileTest, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteSettingsStoreTest, MovingAsideNeverOverwritesAnEarlierBrokenFile) {
    WriteBytes(File(), "first broken file");
    // The returned store is a temporary that is destroyed within this statement, so the fresh file
    // is closed before the next line overwrites it.
    ASSERT_NE(Open(), nullptr);
    WriteBytes(File(), "second broken file");  // in the same second, by the fixed clock
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(ReadBytes(folder.path() / kBrokenName), "first broken file");
    EXPECT_EQ(ReadBytes(folder.path() / (std::string(kBrokenName) + "-2")), "second broken file");
}

TEST_F(SqliteSettingsStoreTest, RowsItCannotReadReadAsMissingAndStayInTheFile) {
    ASSERT_NE(Open(), nullptr);  // a good, empty file
    // Only Level is readable. Cash is text under type int, Big is 2 to the 40th and does not fit
    // 32 bits, Huge is beyond a float's range, Colour has an unknown type, and Blob holds a blob
    // where a string is expected.
    Exec(File(),
         "INSERT INTO settings VALUES ('Level', 'int', 6), ('Cash', 'int', 'lots'), ('Big', 'int', "
         "1099511627776),"
         "('Huge', 'float', 1e300), ('Colour', 'colour', 'red'), ('Blob', 'string', x'00ff');");
    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("Level"), 6);
    const std::vector<SettingEntry> readable = {{"Level", 6}};
    EXPECT_EQ(store->Entries(), readable);
    for (const char* key : {"Cash", "Big", "Huge", "Colour", "Blob"}) {
        EXPECT_FALSE(store->HasKey(key)) << key;
        EXPECT_TRUE(HasLine(LogLinesAt(LogLevel::Warning), {Quoted(File()), std::string("\"") + key + "\""}))
            << key;
    }
    EXPECT_TRUE(LogLinesAt(LogLevel::Error).empty());
    EXPECT_FALSE(fs::exists(folder.path() / kBrokenName));
    // All six rows are still there: opening the store and asking for the unreadable keys must not
    // delete or rewrite them.
    EXPECT_EQ(Rows(File(), "SELECT count(*) FROM settings"), std::vector<std::string>{"6"});

    store->SetInt("Cash", 40);  // writing the key replaces the unreadable row
    EXPECT_EQ(Rows(File(), "SELECT type, value FROM settings WHERE key = 'Cash'"),
              std::vector<std::string>{"int|40"});
}

TEST_F(SqliteSettingsStoreTest, TextThatIsNotUtf8IsKeptAsItIsWithOneWarningNamingTheKey) {
    ASSERT_NE(Open(), nullptr);
    // Structurally sound, so the file's own check passes: only the bytes of the texts are bad.
    Exec(File(),
         "INSERT INTO settings VALUES ('PlayDate', 'string', CAST(x'3230ff3236' AS TEXT)),"
         "(CAST(x'4361c3' AS TEXT), 'int', 5), ('Name', 'string', 'Ana');");
    auto store = Open();
    ASSERT_NE(store, nullptr);
    // The literal is split because a \x escape takes in every hex digit that follows: written in
    // one piece, the 26 would become part of the escape.
    EXPECT_EQ(store->GetString("PlayDate"),
              "20\xff"
              "26")
        << "the stored bytes are not changed";
    // The lookup uses the key's exact bytes, here "Ca" followed by a lone lead byte; the name is
    // not repaired when it is loaded.
    EXPECT_EQ(store->GetInt("Ca\xc3"), 5);
    EXPECT_EQ(store->GetString("Name"), "Ana");
    const auto warnings = LogLinesAt(LogLevel::Warning);
    EXPECT_EQ(warnings.size(), 2u) << ::testing::PrintToString(warnings);
    EXPECT_TRUE(HasLine(warnings, {"\"PlayDate\" holds text that is not valid UTF-8"}));
    // In the message the bad byte is replaced by U+FFFD, the bytes ef bf bd, so the log line
    // itself stays valid UTF-8.
    EXPECT_TRUE(HasLine(warnings, {"\"Ca\xef\xbf\xbd\" has a name that is not valid UTF-8"}));
    for (const auto& w : warnings) EXPECT_TRUE(Utf8::IsValid(w)) << w;

    // Written again, or written anew under another key: one warning per key, ever.
    Log::Clear();
    // PlayDate was already warned about when the file was loaded, so this write is silent. Other
    // warns on its first bad value and not on its second, which makes one line in all.
    store->SetString("PlayDate", "\xfe");
    store->SetString("Other", "\xfe");
    store->SetString("Other", "\xfd");
    EXPECT_EQ(LogLinesAt(LogLevel::Warning).size(), 1u)
        << ::testing::PrintToString(LogLinesAt(LogLevel::Warning));
    EXPECT_EQ(Rows(File(), "SELECT hex(value) FROM settings WHERE key = 'Other'"),
              std::vector<std::string>{"FD"});
}

struct UnusableFolderCase {
    const char* name;
    const char* blocker;  // made a file, relative to the scratch folder
    const char* folder;   // the data folder asked for, relative to the scratch folder
    const char* reason;
};

void PrintTo(const UnusableFolderCase& c, std::ostream* os) {
    *os << c.name;
}

class UnusableDataFolderTest : public SqliteSettingsStoreTest,
                               public ::testing::WithParamInterface<UnusableFolderCase> {};

// Open reports the problem and returns null, while OpenOrMemory turns the same failure into a
// working memory store. The log is cleared between the two so that the second must report for
// itself.
TEST_P(UnusableDataFolderTest, IsReportedAndTheGameGoesOnInMemory) {
    const auto& c = GetParam();
    WriteBytes(folder.path() / c.blocker, "not a folder");
    const fs::path dataDir = folder.path() / c.folder;
    const fs::path file = dataDir / "settings.db";

    EXPECT_EQ(SqliteSettingsStore::Open(dataDir, FixedNow), nullptr);
    EXPECT_TRUE(HasLine(LogLinesAt(LogLevel::Error), {Quoted(file), c.reason}))
        << ::testing::PrintToString(LogLinesAt(LogLevel::Error));

    Log::Clear();
    auto store = SqliteSettingsStore::OpenOrMemory(dataDir, FixedNow);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Location(), "memory");
    EXPECT_TRUE(HasLine(LogLinesAt(LogLevel::Error), {Quoted(file), "kept in memory"}));
    store->SetInt("Cash", 7);
    EXPECT_EQ(store->GetInt("Cash"), 7);
    EXPECT_EQ(ReadBytes(folder.path() / c.blocker), "not a folder");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableDataFolderTest,
    ::testing::Values(UnusableFolderCase{"FolderIsAFile", "data", "data", "is not a folder"},
                      UnusableFolderCase{"ParentIsAFile", "file", "file/data", "is a file, not a folder"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReadOnlyCase {
    const char* name;
    fs::perms folder, file;
    const char* what;  // named in the warning
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadOnlyStoreTest : public SqliteSettingsStoreTest,
                          public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyStoreTest, KeepsEveryValueWarnsOnceAndLeavesTheFileUntouched) {
    const auto& c = GetParam();
    {
        // The inner block closes the writing store before the bytes are read, so the later
        // comparison starts from a finished file.
        auto store = Open();
        ASSERT_NE(store, nullptr);
        store->SetInt("Cash", 900);
        store->SetString("PlayDate", "2026-12-23 20:00:00");
    }
    const std::string bytes = ReadBytes(File());
    fs::permissions(File(), c.file);
    fs::permissions(folder.path(), c.folder);
    // Root is not held back by permission bits, so the checks go through this helper. The lambda
    // returns the first problem as text, with empty meaning none, and the test judges it only
    // after the permissions are restored.
    std::string problem = test::AsUnprivileged([&]() -> std::string {
        Log::Clear();
        auto store = SqliteSettingsStore::OpenOrMemory(folder.path(), FixedNow);
        if (store->Location() != File().string()) return "opened " + store->Location();
        if (!store->ReadOnly()) return "not marked read-only";
        if (store->GetInt("Cash") != 900 || store->GetString("PlayDate") != "2026-12-23 20:00:00")
            return "the stored values were not read";
        store->SetInt("Cash", 901);  // holds for this run, says nothing more
        store->DeleteAll();
        store->SetInt("Level", 3);
        // The default of -1 tells a deleted key from a stored 0. Cash must be gone and Level,
        // written after DeleteAll, must be there, though none of the three writes can reach the
        // file.
        if (store->GetInt("Cash", -1) != -1 || store->GetInt("Level") != 3)
            return "writes do not hold in memory";
        auto warnings = LogLinesAt(LogLevel::Warning);
        if (!LogLinesAt(LogLevel::Error).empty()) return "error: " + LogLinesAt(LogLevel::Error)[0];
        if (warnings.size() != 1 ||
            !HasLine(warnings, {Quoted(File()), c.what, "read-only", "changes will not be saved"}))
            return "warnings: " + ::testing::PrintToString(warnings);
        return "";
    });
    // The rights come back before any expectation is checked, so a failure does not leave a locked
    // folder behind.
    fs::permissions(folder.path(), fs::perms::owner_all);
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(ReadBytes(File()), bytes);
    EXPECT_FALSE(fs::exists(folder.path() / kBrokenName));
    EXPECT_EQ(Rows(File(), "SELECT value FROM settings WHERE key = 'Cash'"), std::vector<std::string>{"900"});
}

constexpr auto kAllRead = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
// On a folder the execute bit means permission to reach the files in it. Without it the settings
// file could not be opened even for reading.
constexpr auto kAllExec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
// In the first case both folder and file are unwritable and the warning must name the folder; in
// the second the folder is writable, so it must name the file.
INSTANTIATE_TEST_SUITE_P(Cases, ReadOnlyStoreTest,
                         ::testing::Values(ReadOnlyCase{"Folder", kAllRead | kAllExec, kAllRead,
                                                        "the data folder"},
                                           ReadOnlyCase{"File", fs::perms::all, kAllRead, "the file"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteSettingsStoreTest, AReadOnlyFolderWithoutAFileGoesOnInMemory) {
    fs::permissions(folder.path(), kAllRead | kAllExec);
    std::string problem = test::AsUnprivileged([&]() -> std::string {
        Log::Clear();
        auto store = SqliteSettingsStore::OpenOrMemory(folder.path(), FixedNow);
        if (store->Location() != "memory") return "opened " + store->Location();
        if (!HasLine(LogLinesAt(LogLevel::Error), {Quoted(File()), "cannot be created", "read-only"}))
            return "errors: " + ::testing::PrintToString(LogLinesAt(LogLevel::Error));
        return "";
    });
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_EQ(problem, "");
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(SqliteSettingsStoreTest, AFolderWhereTheJournalGoesIsNamedAndTheFileKept) {
    {
        auto store = Open();
        ASSERT_NE(store, nullptr);
        store->SetInt("Cash", 900);
    }
    const std::string bytes = ReadBytes(File());
    // These are the names SQLite gives its write-ahead log, shared-memory index and rollback
    // journal beside the database. A folder at any of them is in the way although settings.db
    // itself is sound, so the file must be neither changed nor moved aside.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        SCOPED_TRACE(suffix);
        const fs::path blocker = folder.path() / (std::string("settings.db") + suffix);
        fs::create_directory(blocker);
        Log::Clear();
        auto store = SqliteSettingsStore::OpenOrMemory(folder.path(), FixedNow);
        EXPECT_EQ(store->Location(), "memory");
        EXPECT_TRUE(HasLine(LogLinesAt(LogLevel::Error), {Quoted(blocker), "is a folder", "move it away"}))
            << ::testing::PrintToString(LogLinesAt(LogLevel::Error));
        fs::remove(blocker);
        EXPECT_EQ(ReadBytes(File()), bytes);
        EXPECT_FALSE(fs::exists(folder.path() / kBrokenName));
    }
    // With the blocking folders gone the same file opens normally, which shows that the three
    // failed opens cost no data.
    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("Cash"), 900);
}

}  // namespace
}  // namespace tv
