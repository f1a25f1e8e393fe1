// Where the data folder is, and what happens when it cannot be made.

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "platform/DataFolder.h"
#include "platform/store/StoreTestSupport.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// Checks how the data folder is chosen and how it is made ready. The path cases feed Locate a fake
// environment through a callback, so they depend on no real variables. The folder cases run
// Prepare and Resolve inside a scratch folder, and expect existing files to stay untouched whether
// the call succeeds or fails.
struct LocateCase {
    const char* name;
    std::string overrideDir;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    fs::path expected;  // empty: no location can be formed
};

class DataFolderLocateTest : public ::testing::TestWithParam<LocateCase> {};

TEST_P(DataFolderLocateTest, FollowsOverrideThenXdgThenHome) {
    const auto& c = GetParam();
    std::map<std::string, std::optional<std::string>> env = {{"XDG_DATA_HOME", c.xdg}, {"HOME", c.home}};
    // Gives a null pointer for an unset variable and a pointer to an empty string for one set to
    // nothing, so the two cases stay distinct. The pointers lead into `env`, which outlives the
    // call to Locate.
    auto lookup = [&](const char* name) -> const char* {
        auto it = env.find(name);
        return it != env.end() && it->second ? it->second->c_str() : nullptr;
    };
    DataFolderResult r = DataFolder::Locate(c.overrideDir, lookup);
    EXPECT_EQ(r.path, c.expected);
    if (c.expected.empty()) {
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find("--data-dir"), std::string::npos) << r.error;
    } else {
        EXPECT_TRUE(r.ok()) << r.error;
    }
}

// An override is used as the folder itself, while XDG and home paths get "tolvara" added. Dot
// segments are resolved too: "/games/saves/../tolvara-data" becomes "/games/tolvara-data".
INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolderLocateTest,
    ::testing::Values(
        LocateCase{"OverrideWins", "/games/saves/../tolvara-data", "/xdg", "/home/pilot",
                   "/games/tolvara-data"},
        LocateCase{"RelativeOverrideIsMadeAbsolute", "saves", std::nullopt, "/home/pilot",
                   fs::current_path() / "saves"},
        LocateCase{"XdgDataHome", "", "/xdg/data", "/home/pilot", "/xdg/data/tolvara"},
        LocateCase{"EmptyXdgFallsBackToHome", "", "", "/home/pilot", "/home/pilot/.local/share/tolvara"},
        LocateCase{"RelativeXdgIsIgnored", "", "data", "/home/pilot", "/home/pilot/.local/share/tolvara"},
        LocateCase{"HomeOnly", "", std::nullopt, "/home/pilot", "/home/pilot/.local/share/tolvara"},
        LocateCase{"NothingSet", "", std::nullopt, std::nullopt, ""},
        LocateCase{"RelativeHome", "", std::nullopt, "pilot", ""}),
    [](const auto& info) { return std::string(info.param.name); });

class DataFolderPrepareTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::Clear(); }
    test::TempFolder scratch;
};

TEST_F(DataFolderPrepareTest, CreatesMissingFoldersAndAcceptsExistingOnes) {
    const fs::path nested = scratch.path() / "a" / "b" / "tolvara";
    DataFolderResult r = DataFolder::Prepare(nested);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(fs::is_directory(nested));
    // A marker file shows that the second Prepare accepts the folder without emptying it.
    test::WriteBytes(nested / "settings.db", "kept");
    r = DataFolder::Prepare(nested);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(test::ReadBytes(nested / "settings.db"), "kept");
}

TEST_F(DataFolderPrepareTest, AFileInTheWayIsNamedAndLeftAlone) {
    test::WriteBytes(scratch.path() / "blocker", "player's file");
    struct Case {
        fs::path folder;
        std::string reason;
    };
    // In the second case the wanted folder lies below a file, so the reason must name that file,
    // not just the folder asked for.
    const Case cases[] = {
        {scratch.path() / "blocker", "it exists and is not a folder"},
        {scratch.path() / "blocker" / "tolvara",
         fmt::format("\"{}\" is a file", (scratch.path() / "blocker").string())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string());
        // The check below wants exactly one error line, so the line from the previous case has to
        // go first.
        Log::Clear();
        DataFolderResult r = DataFolder::Resolve(c.folder.string());
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find(fmt::format("\"{}\"", c.folder.string())), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        EXPECT_EQ(test::LogLinesAt(LogLevel::Error), std::vector<std::string>{r.error});
        EXPECT_EQ(test::ReadBytes(scratch.path() / "blocker"), "player's file");
    }
}

}  // namespace
}  // namespace tv
