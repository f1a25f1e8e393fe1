// The facade the game calls: it reaches whichever store is installed.

#include <gtest/gtest.h>

#include "platform/Prefs.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/SqliteSettingsStore.h"
#include "platform/store/StoreTestSupport.h"

namespace tv {
namespace {

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::Clear(); }
    void TearDown() override {
        Prefs::ClearRunValues();
        Prefs::Use(nullptr);  // let go of the file before the folder goes
    }
    test::TempFolder folder;
};

TEST_F(PrefsTest, WithNoStoreInstalledValuesLiveInMemory) {
    Prefs::Use(nullptr);
    EXPECT_EQ(Prefs::Store().Location(), "memory");
    EXPECT_EQ(Prefs::GetInt("Cash"), 0);
    Prefs::SetInt("Cash", 3);
    EXPECT_EQ(Prefs::GetInt("Cash"), 3);
    Prefs::Use(nullptr);  // a fresh memory store, not the old one
    EXPECT_FALSE(Prefs::HasKey("Cash"));
}

TEST_F(PrefsTest, ReadsAndWritesGoToTheInstalledStore) {
    Prefs::Use(SqliteSettingsStore::Open(folder.path()));
    ASSERT_EQ(Prefs::Store().Location(), (folder.path() / "settings.db").string());

    Prefs::SetInt("Cash", 1200);
    Prefs::SetFloat("Music", 0.5f);
    Prefs::SetString("PlayDate", "12/22/2026 10:15:30");
    EXPECT_EQ(Prefs::GetInt("Cash"), 1200);
    EXPECT_EQ(Prefs::GetInt("Level"), 0);
    EXPECT_EQ(Prefs::GetInt("levelComplete", 1), 1);
    EXPECT_EQ(Prefs::GetFloat("Music"), 0.5f);
    EXPECT_EQ(Prefs::GetFloat("MasterVolume", 1.0f), 1.0f);
    EXPECT_EQ(Prefs::GetString("PlayDate"), "12/22/2026 10:15:30");
    EXPECT_EQ(Prefs::GetString("Missing", "none"), "none");
    EXPECT_TRUE(Prefs::HasKey("Music"));

    // What the facade wrote is in the file: a second store on it sees the same entries.
    auto again = SqliteSettingsStore::Open(folder.path());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Entries(), Prefs::Store().Entries());
    again.reset();

    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("Cash"));
    EXPECT_TRUE(Prefs::Store().Entries().empty());
}

// A run's own value (the --plane choice): read as if stored, never written to the store, and
// gone as soon as the game stores the key itself.
TEST_F(PrefsTest, ARunValueIsReadButNeverStored) {
    Prefs::Use(SqliteSettingsStore::Open(folder.path()));
    Prefs::SetInt("Plane", 1);
    Prefs::SetIntForRun("Plane", 3);
    EXPECT_EQ(Prefs::GetInt("Plane"), 3);
    EXPECT_EQ(Prefs::Store().GetInt("Plane"), 1);

    Prefs::DeleteAll();  // the player's data is reset; the run still flies its plane
    EXPECT_TRUE(Prefs::HasKey("Plane"));
    EXPECT_EQ(Prefs::GetInt("Plane"), 3);
    EXPECT_TRUE(Prefs::Store().Entries().empty());

    Prefs::SetInt("Plane", 2);  // the garage's choice is the player's and is kept
    EXPECT_EQ(Prefs::GetInt("Plane"), 2);
    auto again = SqliteSettingsStore::Open(folder.path());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInt("Plane"), 2);
}

}  // namespace
}  // namespace tv
