// The start scene as a scripted run plays it: the splash value, the loading image, the
// app-open offer and the held-back load of the menu.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/ScriptRunner.h"
#include "foundation/Splash.h"
#include "monetisation/AdsFixture.h"

namespace tv::test {
namespace {

namespace fs = std::filesystem;

// Plays the start scene headless from a scratch asset folder and checks what the script's report,
// the log and the engine show afterwards. SetUp copies the real Start scene and its templates
// there beside a stub menu, so a test can rewrite or delete scene files before calling RunScript.
// RunScript drives the fixture's engine through the given steps and returns the report, from which
// Snap picks a snapshot by its label. The asset folder is shared state, so TearDown puts the
// earlier one back.
class SplashTest : public AdsFixture {
  protected:
    void SetUp() override {
        AdsFixture::SetUp();
        // A player who has answered the consent form before (its first start is the ad
        // manager's own test).
        net().consent().SetStatus(ConsentStatus::NotRequired);
        savedFolder = Assets::Folder();
        // The process id keeps test processes that run side by side out of each other's folder.
        folder = fs::temp_directory_path() / ("tolvara-splash-" + std::to_string(::getpid()));
        fs::create_directories(folder / "scenes");
        fs::copy_file(fs::path(savedFolder) / "scenes" / "Start.json", folder / "scenes" / "Start.json",
                      fs::copy_options::overwrite_existing);
        fs::copy(fs::path(savedFolder) / "templates", folder / "templates",  // the ones Start builds on
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The temporary stream closes at the end of this statement, so the stub is on disk before
        // any scene loads.
        std::ofstream(folder / "scenes" / "Menu.json") << R"({"objects": [{"name": "MenuPlaceholder"}]})";
        Assets::SetFolder(folder.string());
    }
    void TearDown() override {
        // Restored before the delete, so the asset folder never names a directory that is gone.
        Assets::SetFolder(savedFolder);
        fs::remove_all(folder);
        AdsFixture::TearDown();
    }

    Json RunScript(const Json& steps) {
        ScriptRunner runner(engine, Json{{"scene", "Start"}, {"frame", 0.02}, {"steps", steps}}, "splash",
                            [this](double dt) { ScriptRunner::StepHeadless(engine, dt); });
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // returning Json cannot do.
        EXPECT_TRUE(runner.Validate()) << runner.error();
        EXPECT_TRUE(runner.Run()) << runner.error();
        return runner.Report();
    }

    static Json Snap(const Json& report, const std::string& label) {
        for (auto& s : report["snapshots"])
            if (s["label"] == label) return s;
        // A wrong label fails the test here by name, and the caller gets an empty object.
        ADD_FAILURE() << "no snapshot " << label;
        return Json::object();
    }

    std::string savedFolder;
    fs::path folder;
};

TEST_F(SplashTest, FromZeroTheImageShowsAtFiveSecondsAndTheMenuLoadsAtSix) {
    // Each label is the sum of the waits so far: 4.9, then 5.1, 5.9 and 6.1; the last wait ends
    // the run at 7.6 s, time enough for the menu to load.
    Json report = RunScript(Json::array({
        {{"wait", 4.9}},
        {{"report", "4.9"}, {"get", {"Canvas/LoadingImage", "Splash.time", "Splash.startLoading"}}},
        {{"wait", 0.2}},
        {{"report", "5.1"}, {"get", {"Canvas/LoadingImage", "Splash.startLoading"}}},
        {{"wait", 0.8}},
        {{"report", "5.9"}, {"get", {"Canvas/LoadingImage", "Splash.startLoading"}}},
        {{"wait", 0.2}},
        {{"report", "6.1"}, {"get", {"Canvas/LoadingImage", "Splash.startLoading", "Splash.time"}}},
        {{"wait", 1.5}},
    }));
    EXPECT_FALSE(Snap(report, "4.9")["values"]["Canvas/LoadingImage"]["active"].get<bool>());
    // 0.735 over 4.9 s is 0.15 a second, which puts 0.75 at 5 s and 0.9 at 6 s.
    EXPECT_NEAR(Snap(report, "4.9")["values"]["Splash.time"].get<double>(), 0.735, 0.01);
    EXPECT_TRUE(Snap(report, "5.1")["values"]["Canvas/LoadingImage"]["active"].get<bool>());
    EXPECT_FALSE(Snap(report, "5.9")["values"]["Splash.startLoading"].get<bool>());
    EXPECT_TRUE(Snap(report, "6.1")["values"]["Splash.startLoading"].get<bool>());
    EXPECT_FALSE(Snap(report, "6.1")["values"]["Canvas/LoadingImage"]["active"].get<bool>());
    EXPECT_EQ(Snap(report, "6.1")["scene"], "Start")
        << "the menu waits for the splash value and a second more";

    // Stays at -1 when nothing logged "call", which then fails the time check below.
    double callAt = -1;
    for (auto& l : report["log"])
        if (l["text"] == "call") callAt = l["time"].get<double>();
    // The tolerance is one and a half frames of 0.02 s.
    EXPECT_NEAR(callAt, 6.0, 0.03);
    EXPECT_EQ(Log::Count("call"), 1);
    int appOpenShows = 0;
    // Each matching event adds one, as the condition converts to 0 or 1.
    for (auto& e : report["ads"]) appOpenShows += e["format"] == "appopen" && e["event"] == "show";
    EXPECT_EQ(appOpenShows, 1) << "one app-open request";
    EXPECT_EQ(engine.activeSceneName(), "Menu");
    EXPECT_NE(AdsManager::Instance(), nullptr) << "the manager came along";
    EXPECT_NE(net().fullScreen(), nullptr) << "the app-open ad stays over the menu until closed";
    EXPECT_EQ(Screen::sleepTimeout(), Screen::NeverSleep);
}

TEST_F(SplashTest, AValueOfNinePointNineStartsTheLoadOnTheFirstFrame) {
    // Replaces the scratch copy with a scene that holds only the splash, already at 0.95, so no ad
    // manager exists.
    std::ofstream(folder / "scenes" / "Start.json")
        << R"({"objects": [{"name": "Splash", "components": [{"type": "Splash", "time": 0.95}]}]})";
    Json report =
        RunScript(Json::array({{{"frames", 1}}, {{"report", "first"}, {"get", {"Splash.startLoading"}}}}));
    EXPECT_TRUE(Snap(report, "first")["values"]["Splash.startLoading"].get<bool>());
    EXPECT_EQ(Log::Count("call"), 1) << "with no ad manager the splash goes on";
}

TEST_F(SplashTest, AMissingMenuSceneIsReported) {
    fs::remove(folder / "scenes" / "Menu.json");
    std::ofstream(folder / "scenes" / "Start.json")
        << R"({"objects": [{"name": "Splash", "components": [{"type": "Splash", "time": 0.9}]}]})";
    // The report is dropped; the log and the engine's active scene carry the result.
    RunScript(Json::array({{{"wait", 2.0}}}));
    EXPECT_TRUE(Log::Contains("Scene \"Menu\" could not be loaded"));
    EXPECT_EQ(engine.activeSceneName(), "Start");
}

}  // namespace
}  // namespace tv::test
