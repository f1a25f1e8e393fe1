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
        Prefs::EndOverlay();
        Prefs::EndWatch();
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

// A replay's overlay: the keys it holds read as it holds them (also "not stored" over a stored
// key), the others as stored; every write and a DeleteAll land in it, and ending it leaves the
// file exactly as it was.
TEST_F(PrefsTest, AnOverlayTakesEveryWriteAndEndingItDropsThem) {
    Prefs::Use(SqliteSettingsStore::Open(folder.path()));
    Prefs::SetInt("Cash", 500);
    Prefs::SetInt("Level", 4);
    Prefs::SetFloat("Music", 0.5f);
    Prefs::SetString("FirstTime", "text");  // another type than the overlay will hold
    const auto before = Prefs::Store().Entries();

    Prefs::BeginOverlay(
        {{"Level", SettingValue(12)}, {"Music", std::nullopt}, {"FirstTime", SettingValue(1)}});
    EXPECT_TRUE(Prefs::overlayOn());
    EXPECT_EQ(Prefs::GetInt("Level"), 12);
    EXPECT_FALSE(Prefs::HasKey("Music")) << "held as not stored, whatever the file has";
    EXPECT_EQ(Prefs::GetFloat("Music", 0.25f), 0.25f);
    EXPECT_EQ(Prefs::GetInt("FirstTime"), 1);
    EXPECT_EQ(Prefs::GetInt("Cash"), 500) << "a key it does not hold reads as stored";

    Prefs::SetInt("Cash", 9999);
    Prefs::SetInt("levelComplete", 30);
    Prefs::SetFloat("Music", 0.0f);
    EXPECT_EQ(Prefs::GetInt("Cash"), 9999);
    EXPECT_EQ(Prefs::GetInt("levelComplete"), 30);
    EXPECT_TRUE(Prefs::HasKey("Music"));
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("Cash"));
    EXPECT_FALSE(Prefs::HasKey("Level"));
    Prefs::SetInt("Level", 2);
    EXPECT_EQ(Prefs::GetInt("Level"), 2);
    EXPECT_EQ(Prefs::Store().Entries(), before) << "nothing reached the store";

    Prefs::EndOverlay();
    EXPECT_FALSE(Prefs::overlayOn());
    EXPECT_EQ(Prefs::GetInt("Cash"), 500);
    EXPECT_EQ(Prefs::GetInt("Level"), 4);
    EXPECT_EQ(Prefs::GetFloat("Music"), 0.5f);
    auto again = SqliteSettingsStore::Open(folder.path());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Entries(), before);
}

// The watch notes each key once, as the game would have read it just before its first read
// or write: stored values, keys not stored, run values and overlay values alike.
TEST_F(PrefsTest, AWatchNotesEachKeyAsItStoodBeforeItsFirstTouch) {
    Prefs::Use(nullptr);
    Prefs::SetInt("Level", 7);
    Prefs::SetFloat("Music", 0.5f);
    Prefs::SetIntForRun("Plane", 3);
    Prefs::BeginWatch();
    EXPECT_TRUE(Prefs::watching());
    EXPECT_EQ(Prefs::GetInt("Level"), 7);
    Prefs::SetInt("Level", 8);  // written after the first read: the note keeps 7
    EXPECT_FALSE(Prefs::HasKey("FirstTime"));
    Prefs::SetInt("FirstTime", 1);  // first touched by the test above: noted as not stored
    EXPECT_EQ(Prefs::GetInt("Plane"), 3);
    Prefs::SetString("Name", "x");  // a write first: noted as it stood, not stored
    EXPECT_EQ(Prefs::GetFloat("Music"), 0.5f);
    for (int i = 0; i < 100; ++i) Prefs::GetInt("Level");  // noted once
    const std::vector<SettingSnapshot> notes = Prefs::EndWatch();
    const std::vector<SettingSnapshot> want = {{"Level", SettingValue(7)},
                                               {"FirstTime", std::nullopt},
                                               {"Plane", SettingValue(3)},
                                               {"Name", std::nullopt},
                                               {"Music", SettingValue(0.5f)}};
    EXPECT_EQ(notes, want);
    EXPECT_FALSE(Prefs::watching());
    Prefs::GetInt("Cash");
    EXPECT_TRUE(Prefs::EndWatch().empty()) << "nothing is noted once the watch is over";

    // Played back as an overlay, the notes give the same reads.
    Prefs::BeginOverlay(want);
    EXPECT_EQ(Prefs::GetInt("Level"), 7);
    EXPECT_FALSE(Prefs::HasKey("FirstTime"));
    EXPECT_EQ(Prefs::GetInt("Plane"), 3);
    EXPECT_EQ(Prefs::GetFloat("Music"), 0.5f);
}

}  // namespace
}  // namespace tv
