// The reading and writing rules every settings backend must keep. Each case runs against the
// memory store and the SQLite store; for SQLite it checks again after closing and reopening
// the file, so what holds in memory is shown to hold on disk too.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/store/MemorySettingsStore.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SqliteSettingsStore.h"
#include "platform/store/StoreTestSupport.h"

namespace tv {
namespace {

// Runs one set of typed tests against two settings backends, each a small struct that makes a
// store and says whether it persists. The fixture makes a fresh store in its own temporary folder,
// and most tests write values and then pass a check to CheckLiveAndReopened. That runs the check
// on the live store and, for a persistent backend, once more on a store opened anew from the same
// folder. The log is cleared before each test, so warnings and errors can be counted from zero.
struct MemoryBackend {
    static constexpr bool kPersists = false;
    static std::unique_ptr<SettingsStore> Make(const std::filesystem::path&) {
        return std::make_unique<MemorySettingsStore>();
    }
};

struct SqliteBackend {
    static constexpr bool kPersists = true;
    static std::unique_ptr<SettingsStore> Make(const std::filesystem::path& folder) {
        return SqliteSettingsStore::Open(folder);
    }
};

// Supplies the suffix gtest shows for each typed suite. Anything but MemoryBackend is labelled
// Sqlite, so a third backend needs a branch of its own here.
struct BackendNames {
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, MemoryBackend> ? "Memory" : "Sqlite";
    }
};

template <class Backend>
class SettingsSemanticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Clear();
        store = Backend::Make(folder.path());
        // A fatal failure in SetUp makes gtest skip the test body, which is why the tests can use
        // `store` without checking it.
        ASSERT_NE(store, nullptr);
    }

    // A persistent backend starts again from its file; the memory store has nothing to reopen.
    void Reopen() {
        if (!Backend::kPersists) return;
        // The old store must go before the new one is made. With the assignment alone, Make would
        // run first and two stores would be open on the same folder.
        store.reset();
        store = Backend::Make(folder.path());
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(test::LogLinesAt(LogLevel::Error).empty());
    }

    // Runs `check` on the live store and, for a persistent backend, again after reopening.
    template <class F>
    void CheckLiveAndReopened(F check) {
        {
            SCOPED_TRACE("live store");
            // The check can run twice on the same data, so it should only read. Anything it wrote
            // would carry over into the second pass.
            check(*store);
        }
        if (Backend::kPersists) {
            Reopen();
            SCOPED_TRACE("reopened store");
            check(*store);
        }
    }

    // Members are destroyed in reverse order, so with `folder` declared first the store is
    // released before its folder goes.
    test::TempFolder folder;
    std::unique_ptr<SettingsStore> store;
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
TYPED_TEST_SUITE(SettingsSemanticsTest, Backends, BackendNames);

// Chooses the setter from the type the value holds, so one table can mix ints, floats and strings.
void Set(SettingsStore& s, const std::string& key, const SettingValue& v) {
    switch (TypeOf(v)) {
        case SettingType::Int:
            s.SetInt(key, std::get<std::int32_t>(v));
            break;
        case SettingType::Float:
            s.SetFloat(key, std::get<float>(v));
            break;
        case SettingType::String:
            s.SetString(key, std::get<std::string>(v));
            break;
    }
}

// The defaults are values that no test here stores, so a lost key shows up as a mismatch instead
// of passing by luck.
SettingValue Get(const SettingsStore& s, const std::string& key, SettingType type) {
    switch (type) {
        case SettingType::Int:
            return s.GetInt(key, -7);
        case SettingType::Float:
            return s.GetFloat(key, -7.5f);
        case SettingType::String:
            return s.GetString(key, "default");
    }
    return {};
}

TYPED_TEST(SettingsSemanticsTest, MissingKeysReadAsTheCallersDefaultWithoutWarning) {
    // "cash" and "Cash " differ from this key only by case and by a trailing space, so a lookup
    // that folds case or trims would find 100 and fail.
    this->store->SetInt("Cash", 100);  // other keys exist; the missing ones are still missing
    this->CheckLiveAndReopened([](SettingsStore& s) {
        for (const char* key : {"Level", "", "cash", "Cash "}) {
            SCOPED_TRACE(key);
            EXPECT_FALSE(s.HasKey(key));
            EXPECT_EQ(s.GetInt(key), 0);
            EXPECT_EQ(s.GetInt(key, 42), 42);
            EXPECT_EQ(s.GetFloat(key), 0.0f);
            EXPECT_EQ(s.GetFloat(key, 0.5f), 0.5f);
            EXPECT_EQ(s.GetString(key), "");
            EXPECT_EQ(s.GetString(key, "none"), "none");
        }
    });
    EXPECT_TRUE(test::LogLinesAt(LogLevel::Warning).empty());
}

TYPED_TEST(SettingsSemanticsTest, ValuesComeBackExactly) {
    struct Case {
        std::string key;
        SettingValue value;
    };
    // The inner zero byte case passes its length, 3, because a string built from the bare literal
    // would stop after "a". The smallest float is a denormal, which is lost if anything on the way
    // rounds it to zero.
    const std::vector<Case> cases = {
        {"int min", std::numeric_limits<std::int32_t>::min()},
        {"int max", std::numeric_limits<std::int32_t>::max()},
        {"int zero", 0},
        {"int minus one", -1},
        {"float half", 0.5f},
        {"float pi", 3.14159274f},
        {"float smallest", std::numeric_limits<float>::denorm_min()},
        {"float largest", std::numeric_limits<float>::max()},
        {"float infinity", std::numeric_limits<float>::infinity()},
        {"float minus infinity", -std::numeric_limits<float>::infinity()},
        {"string empty", std::string()},
        {"string leading zero", std::string("007")},  // must not turn into the number 7
        {"string number", std::string("12.50")},
        {"string date", std::string("12/22/2026 10:15:30")},
        {"string non-ascii", std::string("Flygpl\xc3\xa5n \xe2\x9c\x88")},
        {"string quote", std::string("'; DROP TABLE settings; --")},
        {"string inner zero byte", std::string("a\0b", 3)},
        {"string long", std::string(100000, 'x')},
        {"key with \xc3\xa5 and 'quote'", 5},
    };
    for (const auto& c : cases) Set(*this->store, c.key, c.value);
    this->CheckLiveAndReopened([&](SettingsStore& s) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.key);
            EXPECT_TRUE(s.HasKey(c.key));
            EXPECT_EQ(Get(s, c.key, TypeOf(c.value)), c.value);
        }
        // The keys are all different, so an equal count means no entry was merged with another or
        // added on the side.
        EXPECT_EQ(s.Entries().size(), cases.size());
    });
    EXPECT_TRUE(test::LogLinesAt(LogLevel::Warning).empty());
}

TYPED_TEST(SettingsSemanticsTest, SignedZeroAndNaNSurvive) {
    // Plain equality cannot test these two: -0.0f equals 0.0f, and NaN does not equal itself. The
    // sign bit and isnan are checked instead, and the default of 1.0f fails both checks, so a lost
    // value is noticed. SQLite turns a NaN bound as a real number into NULL, so a backend that
    // writes floats that way would lose it.
    this->store->SetFloat("minus zero", -0.0f);
    this->store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    this->CheckLiveAndReopened([](SettingsStore& s) {
        EXPECT_TRUE(std::signbit(s.GetFloat("minus zero", 1.0f)));
        EXPECT_TRUE(std::isnan(s.GetFloat("nan", 1.0f)));
    });
}

TYPED_TEST(SettingsSemanticsTest, KeysAreCaseSensitiveAndEntriesAreSortedByKey) {
    this->store->SetInt("cash", 1);
    this->store->SetString("CASH", "x");
    this->store->SetInt("Cash", 100);
    this->store->SetFloat("Music", 0.5f);
    this->CheckLiveAndReopened([](SettingsStore& s) {
        EXPECT_EQ(s.GetInt("Cash"), 100);
        EXPECT_EQ(s.GetInt("cash"), 1);
        EXPECT_EQ(s.GetString("CASH"), "x");
        EXPECT_FALSE(s.HasKey("cASH"));
        // Order is by byte value, where capitals come before small letters: "CASH" precedes "Cash"
        // because 'A' is less than 'a', and "Music" precedes "cash" because 'M' is less than 'c'.
        const std::vector<SettingEntry> expected = {
            {"CASH", std::string("x")}, {"Cash", 100}, {"Music", 0.5f}, {"cash", 1}};
        EXPECT_EQ(s.Entries(), expected);
    });
}

TYPED_TEST(SettingsSemanticsTest, ReadingAnotherTypeGivesTheDefaultAndWarnsOncePerKey) {
    struct Case {
        std::string key;
        SettingValue stored;
        SettingType readAs;
    };
    // Values are not converted between types, even where it looks possible: the string "7" read as
    // a float gives the default, not 7.
    const std::vector<Case> cases = {
        {"Cash", 250, SettingType::Float},
        {"Level", 6, SettingType::String},
        {"Music", 0.5f, SettingType::Int},
        {"MasterVolume", 1.0f, SettingType::String},
        {"PlayDate", std::string("12/22/2026 10:15:30"), SettingType::Int},
        {"Name", std::string("7"), SettingType::Float},
    };
    for (const auto& c : cases) Set(*this->store, c.key, c.stored);

    auto readWrongly = [&](SettingsStore& s) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.key);
            // Read as often as a per-frame reader would, with and without an explicit default.
            for (int frame = 0; frame < 3; ++frame) {
                // Each pass makes two wrong reads, so three passes make six per key, and those six
                // may log only one warning between them.
                switch (c.readAs) {
                    case SettingType::Int:
                        EXPECT_EQ(s.GetInt(c.key), 0);
                        EXPECT_EQ(s.GetInt(c.key, 9), 9);
                        break;
                    case SettingType::Float:
                        EXPECT_EQ(s.GetFloat(c.key), 0.0f);
                        EXPECT_EQ(s.GetFloat(c.key, 0.25f), 0.25f);
                        break;
                    case SettingType::String:
                        EXPECT_EQ(s.GetString(c.key), "");
                        EXPECT_EQ(s.GetString(c.key, "def"), "def");
                        break;
                }
            }
            // The stored value is untouched by the wrong reads.
            EXPECT_EQ(Get(s, c.key, TypeOf(c.stored)), c.stored);
        }
    };
    // The log is not cleared between calls, so `perKey` is a running total: six keys give 6
    // warnings at first and 12 after reopening. The total also rules out warnings from the
    // correctly typed reads. Searching for the key in quotes keeps it from matching as part of
    // another word.
    auto expectOneWarningPerKey = [&](size_t perKey) {
        auto warnings = test::LogLinesAt(LogLevel::Warning);
        EXPECT_EQ(warnings.size(), cases.size() * perKey);
        for (const auto& c : cases) {
            size_t naming = 0;
            for (const auto& w : warnings)
                if (w.find("\"" + c.key + "\"") != std::string::npos) ++naming;
            EXPECT_EQ(naming, perKey) << c.key;
        }
    };

    readWrongly(*this->store);
    expectOneWarningPerKey(1);
    if (TypeParam::kPersists) {
        // "Once" is per store instance: a new run warns again, once.
        this->Reopen();
        readWrongly(*this->store);
        expectOneWarningPerKey(2);
    }
}

TYPED_TEST(SettingsSemanticsTest, WritingAnotherTypeReplacesTheValueAndItsType) {
    this->store->SetInt("Music", 1);
    this->store->SetFloat("Music", 0.5f);
    EXPECT_EQ(this->store->GetFloat("Music"), 0.5f);
    this->store->SetString("Music", "loud");
    this->CheckLiveAndReopened([](SettingsStore& s) {
        EXPECT_EQ(s.GetString("Music"), "loud");
        // A single entry shows that the type is not part of the key: the int and the float were
        // replaced, not kept beside the string.
        const std::vector<SettingEntry> expected = {{"Music", std::string("loud")}};
        EXPECT_EQ(s.Entries(), expected);
        EXPECT_EQ(s.Entries()[0].type(), SettingType::String);
    });
}

TYPED_TEST(SettingsSemanticsTest, DeleteAllErasesEveryKeyAndTheStoreGoesOn) {
    this->store->SetInt("Cash", 500);
    this->store->SetFloat("Music", 0.5f);
    this->store->SetString("PlayDate", "12/22/2026 10:15:30");
    this->store->DeleteAll();
    EXPECT_TRUE(this->store->Entries().empty());
    EXPECT_FALSE(this->store->HasKey("Cash"));
    EXPECT_EQ(this->store->GetInt("Cash", 3), 3);

    // Writing after the erase tests two things at once: the store still accepts values, and after
    // reopening only this key is there, so the erase reached the file as well. The stored 0 must
    // still count as an entry, although it equals the usual default.
    this->store->SetInt("Cash", 0);  // what the wallet's reset does next
    this->CheckLiveAndReopened([](SettingsStore& s) {
        const std::vector<SettingEntry> expected = {{"Cash", 0}};
        EXPECT_EQ(s.Entries(), expected);
        EXPECT_FALSE(s.HasKey("Music"));
        EXPECT_FALSE(s.HasKey("PlayDate"));
    });
}

}  // namespace
}  // namespace tv
