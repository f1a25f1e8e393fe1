#include <gtest/gtest.h>

#include "app/Monkey.h"
#include "app/ScriptRunner.h"
#include "app/Services.h"
#include "foundation/StoredKeys.h"
#include "monetisation/AdsManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/store/MemorySettingsStore.h"

namespace tv {
namespace {

// One scripted run holding a monkey step, from a fresh store, as the binary runs it.
Json RunMonkeyScript(const Json& monkey, const std::function<void()>& before = {}) {
    Log::Clear();
    Prefs::Use(std::make_unique<MemorySettingsStore>());
    InitServices({});
    if (before) before();
    Engine engine;
    ScriptRunner runner(engine, {{"steps", {{{"monkey", monkey}}}}}, "monkey.json",
                        [&engine](double dt) { ScriptRunner::StepHeadless(engine, dt); });
    EXPECT_TRUE(runner.Validate()) << runner.error();
    runner.Run();
    return runner.Report();
}

TEST(Monkey, TheSameSeedReplaysTheSameRun) {
    Json monkey = {{"seed", 11}, {"events", 150}, {"events_per_scene", 75}, {"scenes", {"Menu", "Start"}}};
    Json a = RunMonkeyScript(monkey), b = RunMonkeyScript(monkey);
    ASSERT_FALSE(a.contains("error")) << a["error"];
    ASSERT_EQ(a["monkey"].size(), 1u);
    EXPECT_EQ(a["monkey"][0]["events"], 150);
    EXPECT_GE(a["monkey"][0]["menu_returns"].get<int>(), 1);
    EXPECT_EQ(a["monkey"], b["monkey"]);
    Json other = RunMonkeyScript({{"seed", 12}, {"events", 150}, {"scenes", {"Menu"}}});
    EXPECT_NE(a["monkey"][0]["kinds"], other["monkey"][0]["kinds"]) << "the seed picks the events";
}

TEST(Monkey, ABrokenInvariantStopsTheRunNamingSeedAndEvent) {
    // A count outside its range, as a faulty screen could store it.
    Json r = RunMonkeyScript({{"seed", 5}, {"events", 50}, {"scenes", {"Menu"}}},
                             [] { Prefs::SetInt("UnlockLevelsMiniMode", 21); });
    ASSERT_TRUE(r.contains("error"));
    const std::string message = r["error"]["message"];
    EXPECT_NE(message.find("monkey seed 5, event "), std::string::npos) << message;
    EXPECT_NE(message.find("stored \"UnlockLevelsMiniMode\" is 21, outside 1-20"), std::string::npos)
        << message;
    EXPECT_EQ(r["error"]["step"], 0);
}

TEST(Monkey, LeavesNoSceneFromUnderAFullScreenAd) {
    // A rewarded ad of the menu's offer on screen when the monkey moves on: watched to its end in
    // the next scene, its reward would look for a menu that is gone.
    Log::Clear();
    Prefs::Use(std::make_unique<MemorySettingsStore>());
    InitServices({});
    Engine engine;
    auto advance = [&engine](double dt) { ScriptRunner::StepHeadless(engine, dt); };
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) advance(1.0 / 60);
    };
    ASSERT_TRUE(engine.LoadScene("Start"));
    frames(120);
    std::string error;
    ASSERT_TRUE(HouseAdNetwork::Get().consent().Choose(true, error)) << error;
    ASSERT_TRUE(engine.LoadScene("Menu"));
    frames(120);
    ASSERT_NE(AdsManager::Instance(), nullptr);
    AdsManager::Instance()->ShowRewardBasedVideo(3);
    frames(2);
    ASSERT_NE(HouseAdNetwork::Get().fullScreen(), nullptr) << "the rewarded ad is on screen";

    MonkeyConfig config;
    config.seed = 8;  // its first event watches the ad on screen to its end
    config.events = 60;
    config.scenes = {"UiGallery"};
    MonkeyResult r = RunMonkey(engine, advance, 1.0 / 60, config);
    EXPECT_TRUE(r.ok()) << r.failure;
    EXPECT_EQ(r.events, 60);
    EXPECT_EQ(HouseAdNetwork::Get().Count(AdFormat::Rewarded, "earned_reward"), 0);
}

TEST(Monkey, AsksAgainWhenTheGamesOwnLoadTakesThePlaceOfItsOwn) {
    // The monkey moves on just as a level it pressed starts loading: the game's load comes
    // second and wins; the monkey's scene is asked for again once it has landed.
    Log::Clear();
    Prefs::Use(std::make_unique<MemorySettingsStore>());
    InitServices({});
    Engine engine;
    bool gameLoaded = false;
    auto advance = [&](double dt) {
        if (!gameLoaded && engine.sceneLoadPending()) {
            gameLoaded = true;
            engine.LoadSceneAsync("Menu");
        }
        ScriptRunner::StepHeadless(engine, dt);
    };
    ASSERT_TRUE(engine.LoadScene("Menu"));
    MonkeyConfig config;
    config.events = 20;
    config.scenes = {"UiGallery"};
    config.expected = {"in place of"};  // the engine's warning about the load it dropped
    MonkeyResult r = RunMonkey(engine, advance, 1.0 / 60, config);
    EXPECT_TRUE(gameLoaded);
    EXPECT_TRUE(r.ok()) << r.failure;
    EXPECT_EQ(r.events, 20);
    EXPECT_GT(r.scenes["UiGallery"], 0);
}

// The menu as the monkey finds it on a return: loaded, and its first frames run.
void LoadMenu(Engine& engine) {
    ASSERT_TRUE(engine.LoadScene("Menu"));
    for (int i = 0; i < 5; ++i) ScriptRunner::StepHeadless(engine, 1.0 / 60);
}

TEST(MenuCensus, AnotherStoredPlaneIsAnotherMenuButAStrayObjectIsALeak) {
    Log::Clear();
    Prefs::Use(std::make_unique<MemorySettingsStore>());
    InitServices({});
    Engine engine;
    MenuCensus census;
    LoadMenu(engine);
    EXPECT_EQ(MenuCensus::BuiltGaragePlanes(engine), "\"Plane 1\"");
    EXPECT_EQ(census.Take(engine), "");
    LoadMenu(engine);
    EXPECT_EQ(census.Take(engine), "") << "the same menu again";

    // A second plane owned and chosen: the menu builds it beside the scene file's own plane.
    Prefs::SetInt(Keys::Aeroplane2Unlocked, 1);
    Prefs::SetInt(Keys::Plane, 1);
    LoadMenu(engine);
    EXPECT_EQ(MenuCensus::BuiltGaragePlanes(engine), "\"Plane 1\", \"Plane 2\"");
    EXPECT_EQ(census.Take(engine), "");
    EXPECT_EQ(census.layouts(), 2);

    // Something that outlives the scene change is held by every later menu.
    SceneObject* stray = engine.CreateObject("Stray");
    engine.CreateObject("Child", &stray->transform());
    engine.DontDestroyOnLoad(stray);
    LoadMenu(engine);
    std::string leak = census.Take(engine);
    EXPECT_NE(leak.find("objects leak): +1 \"Stray\", +1 \"Stray/Child\""), std::string::npos) << leak;
    EXPECT_NE(leak.find("with garage planes \"Plane 1\", \"Plane 2\" built"), std::string::npos) << leak;
}

TEST(Monkey, OptionsAreChecked) {
    struct Case {
        Json value;
        const char* expect;
    } cases[] = {
        {{{"seed", 1}, {"event", 5}}, "unknown key \"event\""},
        {{{"events", -1}}, "\"events\" must be a whole number from 0"},
        {{{"seed", 1.5}}, "\"seed\" must be a whole number"},
        {{{"scenes", "Menu"}}, "\"scenes\" must be a list of texts"},
        {3, "expected {\"seed\": 7, \"events\": 1000}"},
    };
    for (const auto& c : cases) {
        MonkeyConfig config;
        std::string error;
        EXPECT_FALSE(ParseMonkey(c.value, config, error)) << c.value.dump();
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.value.dump() << " -> " << error;
    }
}

}  // namespace
}  // namespace tv
