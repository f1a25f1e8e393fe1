#include <gtest/gtest.h>

#include "TestComponent.h"
#include "app/ScriptRunner.h"
#include "app/Services.h"
#include "foundation/PlayerData.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/store/MemorySettingsStore.h"

namespace tv {

// Counts the frames that saw the back key go down and the pointer press.
class PressWatcher : public Behaviour {
  public:
    static int escapes, presses;
    void Update() override {
        escapes += Input::GetKeyDown(KeyCode::Escape);
        presses += Input::GetMouseButtonDown(0);
    }
};
int PressWatcher::escapes = 0, PressWatcher::presses = 0;
TV_TEST_COMPONENT(PressWatcher);

namespace {

class ScriptRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Clear();
        Prefs::Use(std::make_unique<MemorySettingsStore>());
        PlayerData::currency = 0;
    }
    Json Run(const Json& script, bool expectOk = true) {
        // Each run starts as a fresh process would: no log, services reset.
        Log::Clear();
        Prefs::Use(std::make_unique<MemorySettingsStore>());
        InitServices({});
        Engine engine;
        ScriptRunner runner(engine, script, "test.json",
                            [&engine](double dt) { ScriptRunner::StepHeadless(engine, dt); });
        EXPECT_TRUE(runner.Validate()) << runner.error();
        bool ok = runner.Run();
        EXPECT_EQ(ok, expectOk) << runner.error();
        return runner.Report();
    }
};

TEST_F(ScriptRunnerTest, WalletOnAFreshStoreAndAfterOutsideChanges) {
    Json r = Run({{"steps",
                   {{{"call", "PlayerData.LoadCurrency"}},
                    {{"report", "fresh"}},
                    {{"set_int", {{"Cash", 40}}}},
                    {{"call", "PlayerData.AddCurrency"}, {"args", {10}}},
                    {{"set_int", {{"Cash", 0}}}},
                    {{"call", "PlayerData.LoadCurrency"}},
                    {{"call", "PlayerData.DeductCurrency"}, {"args", {3}}},
                    {{"report", "end"}, {"get", {"PlayerData.currency"}}}}}});
    auto& s = r["snapshots"];
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0]["settings"]["Cash"], (Json{{"type", "int"}, {"value", 0}}));
    EXPECT_EQ(s[1]["values"]["PlayerData.currency"], 0);
    bool reset = false;
    for (auto& l : r["log"]) reset |= l["text"] == "Player data has been reset.";
    EXPECT_TRUE(reset);
}

TEST_F(ScriptRunnerTest, WaitsCountFramesOfTheScriptsFrameTime) {
    Json r = Run({{"frame", 0.05}, {"steps", {{{"wait", 1.0}}, {{"frames", 3}}, {{"report", "t"}}}}});
    EXPECT_EQ(r["snapshots"][0]["frame"], 23);
    EXPECT_NEAR(r["snapshots"][0]["time"].get<double>(), 1.15, 1e-9);
    EXPECT_EQ(r["frames"]["count"], 23);
}

TEST_F(ScriptRunnerTest, BadStepsStopTheRunNamingIndexAndText) {
    struct Case {
        Json step;
        const char* expect;
    } cases[] = {
        {{{"jump", 1}}, "unknown verb \"jump\""},
        {{{"call", "NoSuchType.Do"}}, "unknown type \"NoSuchType\""},
        {{{"call", "PlayerData.Nothing"}}, "PlayerData has no operation \"Nothing\""},
        {{{"call", "PlayerData.AddCurrency"}, {"args", {"ten"}}}, "expected a number"},
        {{{"report", "x"}, {"get", {"PlayerData.nothing"}}}, "no field, property or static \"nothing\""},
        {{{"click", "Nowhere/Button"}}, "names no object"},
        {{{"key_down", "Hyperspace"}}, "unknown key"},
        {{{"clock", "tomorrow"}}, "not a time"},
        {{{"set_int", {{"Cash", 1.5}}}}, "needs a whole number"},
    };
    for (auto& c : cases) {
        Json r = Run({{"steps", {{{"frames", 1}}, c.step}}}, false);
        ASSERT_TRUE(r.contains("error")) << c.step.dump();
        EXPECT_EQ(r["error"]["step"], 1) << c.step.dump();
        EXPECT_NE(r["error"]["message"].get<std::string>().find(c.expect), std::string::npos)
            << c.step.dump() << " -> " << r["error"]["message"];
        EXPECT_EQ(r["error"]["text"], c.step.dump());
    }
}

TEST_F(ScriptRunnerTest, APressMadeBetweenFramesIsSeenByTheNextFrameOnce) {
    Engine engine;
    engine.LoadSceneFromJson("Watch",
                             {{"objects", {{{"name", "W"}, {"components", {{{"type", "PressWatcher"}}}}}}}});
    PressWatcher::escapes = PressWatcher::presses = 0;
    ScriptRunner::StepHeadless(engine, 1.0 / 60.0);
    engine.input().SetKey(KeyCode::Escape, true);  // what {"key_down": "Escape"} does
    engine.input().SetMouseButton(0, true);
    for (int i = 0; i < 5; ++i) ScriptRunner::StepHeadless(engine, 1.0 / 60.0);
    EXPECT_EQ(PressWatcher::escapes, 1);
    EXPECT_EQ(PressWatcher::presses, 1);
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape)) << "still held until key_up";
}

TEST_F(ScriptRunnerTest, MalformedScriptsAreRefused) {
    Engine engine;
    for (Json bad : {Json::array(), Json{{"steps", 3}}, Json{{"frame", -1}, {"steps", Json::array()}},
                     Json{{"scene", 1}, {"steps", Json::array()}}, Json{{"stepz", Json::array()}}}) {
        ScriptRunner runner(engine, bad, "bad.json", [](double) {});
        EXPECT_FALSE(runner.Validate()) << bad.dump();
        EXPECT_NE(runner.error().find("bad.json"), std::string::npos);
    }
}

TEST_F(ScriptRunnerTest, SameScriptSameSeedSameReport) {
    Json script = {{"steps",
                    {{{"set_float", {{"Music", 0.5}}}},
                     {{"wait", 0.5}},
                     {{"set_string", {{"PlayDate", "x"}}}},
                     {{"report", "a"}}}}};
    Json a = Run(script), b = Run(script);
    a.erase("frames");
    b.erase("frames");
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace tv
