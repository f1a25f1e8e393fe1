// Where the game finds its assets and fonts: the option, the environment, the installed layout
// beside the executable and the source tree, in that order; a folder that is not one is refused
// with its name and the reason.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "app/GameFiles.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder tree, with a candidate for each place that is searched.
class GameFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps two test binaries running at once from deleting each other's tree.
        root = fs::path(::testing::TempDir()) / ("tolvara-gamefiles-" + std::to_string(::getpid()));
        fs::remove_all(root);
        // An installed game (prefix/bin, prefix/share/tolvara), a source tree, a designer's folder.
        fs::create_directories(root / "prefix/bin");
        fs::create_directories(root / "prefix/share/tolvara/assets/scenes");
        fs::create_directories(root / "prefix/share/tolvara/fonts");
        fs::create_directories(root / "source/assets/scenes");
        fs::create_directories(root / "build/fonts");
        fs::create_directories(root / "mine/scenes");
        // Exists but has no scenes/ folder, so it is a folder and still no asset folder.
        fs::create_directories(root / "empty");
        std::ofstream(root / "file.txt") << "not a folder";
    }
    void TearDown() override { fs::remove_all(root); }

    // The source and build folders are fixed; a test varies only the option, the environment value
    // and the executable's folder.
    GameFileSearch Search(const std::string& option, const std::string& env, const fs::path& exeDir) {
        return {option, env, exeDir, root / "source/assets", root / "build/fonts"};
    }
    fs::path root;
};

// Assets and fonts are found separately: with the environment set to "mine" the assets come from
// there, the fonts still from the installed folder. The last case has an environment value that
// would be refused by itself, so it also shows that a good option keeps it from mattering.
TEST_F(GameFilesTest, PicksTheFirstFolderThatIsThere) {
    struct Case {
        const char* what;
        std::string option, env, exeDir, assets, fonts;
    } cases[] = {
        {"installed", "", "", "prefix/bin", "prefix/share/tolvara/assets", "prefix/share/tolvara/fonts"},
        {"source tree build", "", "", "build", "source/assets", "build/fonts"},
        {"no executable folder known", "", "", "", "source/assets", "build/fonts"},
        {"environment", "", "mine", "prefix/bin", "mine", "prefix/share/tolvara/fonts"},
        {"option before environment", "mine", "empty", "build", "mine", "build/fonts"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty entry must stay empty, meaning "not given"; joined to root it would name root
        // itself.
        auto at = [&](const std::string& p) { return p.empty() ? std::string() : (root / p).string(); };
        GameFiles f = GameFiles::Locate(
            Search(at(c.option), at(c.env), c.exeDir.empty() ? fs::path() : root / c.exeDir));
        ASSERT_TRUE(f.ok()) << f.error;
        EXPECT_EQ(f.assets, root / c.assets);
        EXPECT_EQ(f.fonts, root / c.fonts);
    }
}

TEST_F(GameFilesTest, AFolderThatIsNotOneIsRefusedByNameAndReason) {
    struct Case {
        std::string option, env, error;
    } cases[] = {
        {"missing", "", "--assets \"" + (root / "missing").string() + "\": no such folder"},
        {"file.txt", "", "--assets \"" + (root / "file.txt").string() + "\": not a folder"},
        {"empty", "",
         "--assets \"" + (root / "empty").string() + "\": not an asset folder (it has no scenes/ folder)"},
        // A bad environment value is not passed over for the installed folder.
        {"", "empty", "TOLVARA_ASSETS \"" + (root / "empty").string() + "\": not an asset folder"},
    };
    // The executable's folder belongs to a complete installation here, so an ok result would mean
    // that a bad value was skipped.
    for (auto& c : cases) {
        SCOPED_TRACE(c.error);
        GameFiles f =
            GameFiles::Locate(Search(c.option.empty() ? "" : (root / c.option).string(),
                                     c.env.empty() ? "" : (root / c.env).string(), root / "prefix/bin"));
        EXPECT_FALSE(f.ok());
        // rfind from position 0 matches only at the start, so the message must begin with the
        // expected text but may go on after it.
        EXPECT_EQ(f.error.rfind(c.error, 0), 0u) << f.error;
        EXPECT_EQ(f.error.find('\n'), std::string::npos);
    }
}

TEST_F(GameFilesTest, NoFolderAnywhereSaysWhereItLooked) {
    // build/fonts stays, so the search fails for the assets alone.
    fs::remove_all(root / "source/assets");
    GameFiles f = GameFiles::Locate(Search("", "", root / "build"));
    ASSERT_FALSE(f.ok());
    // The installed place is reckoned from the parent of the executable's folder: root/build gives
    // root/share/tolvara/assets.
    EXPECT_NE(f.error.find((root / "share/tolvara/assets").string()), std::string::npos) << f.error;
    EXPECT_NE(f.error.find((root / "source/assets").string()), std::string::npos) << f.error;
    EXPECT_NE(f.error.find("--assets"), std::string::npos) << f.error;
}

TEST_F(GameFilesTest, ARelativeOptionIsTakenFromTheWorkingFolder) {
    fs::path was = fs::current_path();
    fs::current_path(root);
    GameFiles f = GameFiles::Locate(Search("mine", "", root / "build"));
    // Restored before the assertions, because a failed ASSERT_TRUE returns at once and would leave
    // the process in a folder that TearDown deletes.
    fs::current_path(was);
    ASSERT_TRUE(f.ok()) << f.error;
    EXPECT_EQ(f.assets, root / "mine");
}

}  // namespace
}  // namespace tv
