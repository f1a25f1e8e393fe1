/*
 * Feeds ScriptRunner scripts written as JSON and checks the report it gives back: snapshots, log
 * lines, frame counts, errors and how a run ended. Most tests go through the fixture's Run, which
 * resets shared state, builds an engine and a runner, then validates, runs and reports in that
 * order. Tests that expect validation to fail, or that need a prepared store or scene, build their
 * own objects instead. Time passes through the function handed to the runner: StepHeadless plays
 * frames, while a counter or an empty function shows that a refused script ran none. The log,
 * settings, wallet, application state and stop request are process-wide, so what one test leaves
 * behind could change the next.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <limits>

#include "TestComponent.h"
#include "app/RunStop.h"
#include "app/ScriptRunner.h"
#include "app/Services.h"
#include "foundation/PlayerData.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/device/Application.h"
#include "platform/store/MemorySettingsStore.h"

namespace tv {

// Counts the frames that saw the back key go down and the pointer press.
class PressWatcher : public Behaviour {
  public:
    // Static because the scene loader creates the component from its type name and the test holds
    // no pointer to it. They outlive an engine, so a test zeroes them before the frames it counts.
    static int escapes, presses;
    void Update() override {
        // GetKeyDown reports the press itself, not the holding: a key held over five frames adds 1
        // here, not 5.
        escapes += Input::GetKeyDown(KeyCode::Escape);
        presses += Input::GetMouseButtonDown(0);
    }
};
int PressWatcher::escapes = 0, PressWatcher::presses = 0;
// The scene JSON and the wait_for step below name this type by its text. Without the registration,
// wait_for would fail as an unknown type instead of waiting for a live one.
TV_TEST_COMPONENT(PressWatcher);

namespace {

// Shared setup for runs that must not see each other's settings, log, wallet or quit state.
class ScriptRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Clear();
        Prefs::Use(std::make_unique<MemorySettingsStore>());
        // The wallet's in-memory balance is a static apart from the store, so a new store alone
        // does not clear it. Run does not set it either: a test with several runs must not count
        // on 0 here.
        PlayerData::currency = 0;
        Application::ResetForTests();
    }
    void TearDown() override {
        Application::ResetForTests();
        // Only the teardown clears the stop request. Run must leave it alone, because the signal
        // test raises SIGTERM before it calls Run and expects that run to see it.
        RunStop::ResetForTests();
    }
    // Plays one script from validation to report. The script must pass Validate even when expectOk
    // is false: that flag is about Run alone, for steps that fail while they are carried out. The
    // checks are EXPECT because gtest's ASSERT returns without a value and cannot be used in a
    // function that returns one.
    Json Run(const Json& script, bool expectOk = true) {
        // Each run starts as a fresh process would: no log, services reset.
        Log::Clear();
        // This store stays in place after Run returns, which lets a test look into Prefs for what
        // the script left there.
        Prefs::Use(std::make_unique<MemorySettingsStore>());
        Application::ResetForTests();
        InitServices({});
        // Declared before the runner, whose step function holds a reference to it, so the engine
        // is destroyed last.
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
    // The first load finds no "Cash" and resets the store to 0. Then 40 is stored and 10 added; 0
    // is stored over that and loaded, and taking 3 from the empty wallet leaves 0, not -3.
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
    // A setting is reported with its type beside its value, so an int 0 is distinct from a float 0
    // or from a key that is missing.
    EXPECT_EQ(s[0]["settings"]["Cash"], (Json{{"type", "int"}, {"value", 0}}));
    EXPECT_EQ(s[1]["values"]["PlayerData.currency"], 0);
    bool reset = false;
    for (auto& l : r["log"]) reset |= l["text"] == "Player data has been reset.";
    EXPECT_TRUE(reset);
}

// A wait runs real frames of the script's frame time; the game plays the logical frames of
// 1/60 s they reach: 20 + 3 frames of 0.05 s are 1.15 s, 69 logical frames.
TEST_F(ScriptRunnerTest, WaitsRunRealFramesOfTheScriptsFrameTime) {
    Json r = Run({{"frame", 0.05}, {"steps", {{{"wait", 1.0}}, {{"frames", 3}}, {{"report", "t"}}}}});
    // The report counts logical frames, not the 23 real ones: 1.15 s * 60 = 69.
    EXPECT_EQ(r["snapshots"][0]["frame"], 69);
    EXPECT_NEAR(r["snapshots"][0]["time"].get<double>(), 1.15, 1e-9);
    EXPECT_EQ(r["frames"]["count"], 69);
}

// Jittered frames: each frame's time is drawn from the range with the run's seed, the same
// draw every run; a wait still lasts its time, and play is in logical frames all the same.
TEST_F(ScriptRunnerTest, AFrameRangeJittersTheFramesAndKeepsTheWaitsAndThePlay) {
    Json steps = {{{"wait", 2.0}}, {{"report", "t"}}};
    Json a = Run({{"frame", {0.004, 0.05}}, {"steps", steps}});
    Json b = Run({{"frame", {0.004, 0.05}}, {"steps", steps}});
    ASSERT_FALSE(a.contains("error")) << a["error"];
    double t = a["snapshots"][0]["time"].get<double>();
    // The wait ends on the first real frame that reaches 2 s, so it may run over by up to one
    // longest frame, 0.05 s. The reported time moves in logical frames, which adds 1/60 s of slack
    // on either side: about 1.983 to 2.067 s.
    EXPECT_GE(t, 2.0 - 1.0 / 60.0);
    EXPECT_LE(t, 2.0 + 0.05 + 1.0 / 60.0);
    EXPECT_EQ(a["snapshots"][0]["frame"], b["snapshots"][0]["frame"]) << "the same seed, the same frames";
    // Frame count and time must agree to within one logical frame: a time of 2.01 s gives 120.6,
    // so 120 or 121 passes.
    EXPECT_NEAR(a["snapshots"][0]["frame"].get<double>(), t * 60.0, 1.01);
}

// "frame" is a frame time from 0.1 ms to 1 s, or a range of two in order: anything else is
// refused before the run, naming the field.
TEST_F(ScriptRunnerTest, FrameTimesOutOfRangeAreRefusedNamingTheField) {
    // The values sit on both sides of each limit: 0.00009 is just under 0.1 ms, and 1e-300 would
    // pass a mere test for being positive. NaN compares false with any number, so a check that
    // only asks "too small or too large?" would let it in, alone or as the end of a range.
    const Json bad[] = {Json::array({0, 0.05}),
                        Json::array({0.05, 0.01}),
                        Json(std::numeric_limits<double>::quiet_NaN()),
                        Json::array({0.01, std::numeric_limits<double>::quiet_NaN()}),
                        Json(1e-300),
                        Json(0.00009),
                        Json(1.5),
                        Json(-0.016),
                        Json::array({0.01}),
                        Json::array({0.01, 0.02, 0.03}),
                        Json("fast")};
    Engine engine;
    // Gives back Validate's verdict, with the report and the number of frames through the
    // references, since the runner is gone when the lambda returns. After a refusal it calls Run
    // as well, so that a count of 0 shows Run itself refused. An accepted script is not run.
    auto validates = [&engine](const Json& frame, Json& report, int& advanced) {
        advanced = 0;
        ScriptRunner runner(engine, {{"frame", frame}, {"steps", Json::array({{{"frames", 1}}})}}, "f.json",
                            [&advanced](double) { ++advanced; });
        bool ok = runner.Validate();
        if (!ok) {
            EXPECT_FALSE(runner.Run()) << "a script that fails validation never runs";
        }
        report = runner.Report();
        return ok;
    };
    for (const Json& frame : bad) {
        Json r;
        int advanced = 0;
        EXPECT_FALSE(validates(frame, r, advanced)) << frame.dump();
        ASSERT_TRUE(r.contains("error")) << frame.dump();
        std::string message = r["error"]["message"].get<std::string>();
        EXPECT_NE(message.find("\"frame\""), std::string::npos) << frame.dump() << " -> " << message;
        // The field's name also stands by itself in the error, so a tool need not search the
        // message for it.
        EXPECT_EQ(r["error"]["field"], "frame") << frame.dump();
        EXPECT_EQ(advanced, 0) << frame.dump();
    }
    // The limits themselves are allowed, 0.1 ms and 1 s, and so is a range whose two ends are
    // equal.
    for (const Json& frame :
         {Json(0.0001), Json(1.0), Json::array({0.01, 0.01}), Json::array({0.008, 0.033})}) {
        Json r;
        int advanced = 0;
        EXPECT_TRUE(validates(frame, r, advanced)) << frame.dump() << " -> " << r["error"];
    }
}

// These steps have the right shape and pass Validate; what is wrong with them comes out when the
// step is carried out. The expected text is a part of the message, not the whole of it.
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
        {{{"pad_down", "a"}}, "gamepad steps need a window"},
        {{{"pad_axis", {{"righttrigger", 2}}}}, "an axis value is a number from -1 to 1"},
        {{{"pad_axis", {{"leftx", 1}, {"lefty", 1}}}}, "expected one axis and its value"},
        {{{"window", {2400, 1080}}}, "a window size needs a window"},
        {{{"window", {2400}}}, "expected [width, height], whole numbers of pixels from 320 to 4096"},
        {{{"window", {100, 1080}}}, "expected [width, height], whole numbers of pixels from 320 to 4096"},
        {{{"window", {2400.5, 1080}}}, "expected [width, height], whole numbers of pixels from 320 to 4096"},
        {{{"clock", "tomorrow"}}, "not a time"},
        {{{"set_int", {{"Cash", 1.5}}}}, "needs a whole number"},
        // Numbers a step cannot hold exactly are refused, never wrapped, rounded or made infinite.
        {{{"set_int", {{"Cash", 99999999999LL}}}}, "from -2147483648 to 2147483647, not 99999999999"},
        {{{"set_int", {{"Cash", 18446744073709551615ULL}}}}, "not 18446744073709551615"},
        {{{"set_int", {{"Cash", -2147483649LL}}}}, "not -2147483649"},
        {{{"set_float", {{"Music", 1e300}}}}, "needs a number a float can hold"},
        {{{"set_float", {{"Music", -1e39}}}}, "needs a number a float can hold"},
        {{{"wait", 1e19}}, "expected seconds from 0 to 86400"},
        {{{"wait", -1}}, "expected seconds from 0 to 86400"},
        {{{"frames", 18446744073709551615ULL}}, "expected a frame count"},
        {{{"call", "PlayerData.AddCurrency"}, {"args", {1e20}}},
         "out of range: 1e+20 (from -2147483648 to 2147483647)"},
        {{{"pointer_down", {1e300, 0}}}, "expected [x, y]"},
        {{{"clock", "10000-01-01 00:00:00"}}, "not a time"},
        {{{"clock", "-1-06-01 00:00:00"}}, "the year must be from 0 to 9999"},
        // Fields that are not numbers, the seconds above all (the sanitizers watch that one).
        {{{"clock", "2026-12-23 20:00:'0"}}, "not a time"},
        {{{"clock", "2026-12-23 20:00:"}}, "not a time"},
        {{{"clock", "2026-12-23 20::00"}}, "not a time"},
        {{{"clock", "2026-12-23 20:00:00x"}}, "not a time"},
        {{{"draw", 1}}, "expected true or false"},
        {{{"wait_for", 3}}, "expected a type name"},
        {{{"wait_for", "NoSuchType"}}, "unknown type \"NoSuchType\""},
        {{{"memory", 3}}, "expected a label"},
    };
    for (auto& c : cases) {
        // A good step goes first, so the bad one has index 1. This shows that steps are counted
        // from 0 and that the error names the failing step rather than simply the first.
        Json r = Run({{"steps", {{{"frames", 1}}, c.step}}}, false);
        ASSERT_TRUE(r.contains("error")) << c.step.dump();
        EXPECT_EQ(r["error"]["step"], 1) << c.step.dump();
        EXPECT_NE(r["error"]["message"].get<std::string>().find(c.expect), std::string::npos)
            << c.step.dump() << " -> " << r["error"]["message"];
        EXPECT_EQ(r["error"]["text"], c.step.dump());
        // Each run starts on an empty store, so a key found here could only come from the refused
        // step: a value must be checked before it is written.
        EXPECT_FALSE(Prefs::HasKey("Cash") || Prefs::HasKey("Music")) << c.step.dump() << " stored a value";
    }
}

// wait_for runs no frame when the type is live already, and gives up after 60 s of frames;
// a headless run takes draw steps and runs its frames as before.
TEST_F(ScriptRunnerTest, WaitForStopsAtTheFirstLiveFrameAndDrawLeavesHeadlessRunsAlone) {
    Json r = Run({{"scene", "Menu"},
                  {"steps",
                   {{{"report", "before"}},
                    {{"draw", false}},
                    {{"wait_for", "MenuManager"}},
                    {{"frames", 2}},
                    {{"draw", true}},
                    {{"report", "after"}}}}});
    // Only the two frames of the "frames" step lie between the snapshots. MenuManager is live
    // already, so wait_for adds none, and neither do the draw steps.
    EXPECT_EQ(r["snapshots"][1]["frame"].get<int>(), r["snapshots"][0]["frame"].get<int>() + 2);

    // 120 real frames of 0.5 s; as any frame, each plays at most a third of a second.
    Json never = Run({{"frame", 0.5}, {"steps", {{{"wait_for", "PressWatcher"}}}}}, false);
    EXPECT_EQ(never["error"]["message"], "no live PressWatcher after 60 s");
    // A third of a second is 20 logical frames, so 120 real frames play 2400 of them, or 40 s of
    // play. The 60 s limit is measured in the real frames' time; counted in play it would have
    // taken 3600 logical frames.
    EXPECT_EQ(never["frames"]["count"], 120 * 20);
}

// Shape errors, unlike the bad values above, are found by Validate before the first step. "get"
// and "args" do not make a step by themselves, and "get" beside "frames" is refused even with an
// empty list.
TEST_F(ScriptRunnerTest, StepsWithoutOneVerbAreRefusedBeforeTheRunNamingTheStep) {
    struct Case {
        Json step;
        const char* expect;
    } cases[] = {
        {{{"get", {"PlayerData.currency"}}}, "a step needs a verb"},
        {{{"args", {1}}}, "a step needs a verb"},
        {{{"get", Json::array()}, {"args", Json::array()}}, "a step needs a verb"},
        {Json::object(), "a step is an object with one verb"},
        {3, "a step is an object with one verb"},
        {{{"frames", 1}, {"wait", 1}}, "a step holds exactly one verb"},
        {{{"frames", 1}, {"get", Json::array()}}, "a step holds exactly one verb"},
    };
    Engine engine;
    for (auto& c : cases) {
        int advanced = 0;
        ScriptRunner runner(engine, {{"steps", {{{"frames", 1}}, c.step}}}, "shape.json",
                            [&advanced](double) { ++advanced; });
        EXPECT_FALSE(runner.Validate()) << c.step.dump();
        // The whole prefix is checked: file name, step index, the step as text, then the reason.
        // The good step 0 must not run either, hence the frame count of 0 below.
        EXPECT_NE(runner.error().find("shape.json: step 1 " + c.step.dump() + ": " + c.expect),
                  std::string::npos)
            << runner.error();
        EXPECT_FALSE(runner.Run()) << "a script that fails validation never runs";
        EXPECT_EQ(advanced, 0) << c.step.dump();
        // The report carries the error of a refused script too, though no step was carried out.
        EXPECT_EQ(runner.Report()["error"]["step"], 1);
    }
}

TEST_F(ScriptRunnerTest, AScriptNestedTooDeeplyIsRefusedWithoutWalkingIt) {
    // As deep as a damaged or hostile file might be; copying or printing it would take the
    // stack with it, so the refusal must come before either.
    constexpr int kDepth = 100000;
    std::string text = R"({"steps": [{"report": "deep", "get": )" + std::string(kDepth, '[') +
                       std::string(kDepth, ']') + "}]}";
    Engine engine;
    // The parsed script goes in as a temporary, so the test makes no named copy of the 100000
    // levels. Report must also work afterwards, without printing the script into its error.
    ScriptRunner deep(engine, Json::parse(text), "deep.json", [](double) {});
    EXPECT_FALSE(deep.Validate());
    EXPECT_EQ(deep.error(), "deep.json: the script nests lists and objects deeper than 256 levels");
    EXPECT_FALSE(deep.Run());
    EXPECT_EQ(deep.Report()["error"]["message"], deep.error());

    // Hand-written nesting is nowhere near the limit.
    Json shallow = Json::array();
    for (int i = 0; i < 200; ++i) shallow = Json::array({std::move(shallow)});
    ScriptRunner fine(engine, {{"steps", {{{"set_string", {{"Nested", shallow.dump()}}}}}}}, "fine.json",
                      [](double) {});
    EXPECT_TRUE(fine.Validate()) << fine.error();
}

// Builds its own runner because Run would replace the store that holds the damaged text.
TEST_F(ScriptRunnerTest, StoredTextThatIsNotUtf8IsReportedWithReplacements) {
    Log::Clear();
    Prefs::Use(std::make_unique<MemorySettingsStore>());
    // The byte 0xff cannot occur anywhere in valid UTF-8.
    Prefs::SetString("PlayDate", "12/23/2026\xff");  // as a damaged store file may hold it
    Engine engine;
    ScriptRunner runner(engine, {{"steps", {{{"report", "bad text"}}}}}, "utf8.json",
                        [&engine](double dt) { ScriptRunner::StepHeadless(engine, dt); });
    ASSERT_TRUE(runner.Validate()) << runner.error();
    ASSERT_TRUE(runner.Run()) << runner.error();
    std::string text;
    // A strict JSON dump throws on such a byte, which would lose the whole report over one
    // setting.
    ASSERT_NO_THROW(text = DumpJson(runner.Report(), 2));
    // These three bytes are the UTF-8 form of U+FFFD, the replacement character, standing where
    // the single bad byte was.
    EXPECT_NE(text.find("12/23/2026\xef\xbf\xbd"), std::string::npos);
    EXPECT_EQ(Log::Count("\"PlayDate\" holds text that is not valid UTF-8"), 1);
    EXPECT_EQ(Prefs::GetString("PlayDate"), "12/23/2026\xff") << "the stored bytes stay as they are";
}

TEST_F(ScriptRunnerTest, APressMadeBetweenFramesIsSeenByTheNextFrameOnce) {
    Engine engine;
    engine.LoadSceneFromJson("Watch",
                             {{"objects", {{{"name", "W"}, {"components", {{{"type", "PressWatcher"}}}}}}}});
    PressWatcher::escapes = PressWatcher::presses = 0;
    // One frame without a press first, so the watcher is already running when the key goes down.
    ScriptRunner::StepHeadless(engine, 1.0 / 60.0);
    engine.input().SetKey(KeyCode::Escape, true);  // what {"key_down": "Escape"} does
    engine.input().SetMouseButton(0, true);
    // The press comes before the first of these frames, and starting that frame must not discard
    // it. The four frames after it must see the key as held, not pressed again, which leaves both
    // counters at 1.
    for (int i = 0; i < 5; ++i) ScriptRunner::StepHeadless(engine, 1.0 / 60.0);
    EXPECT_EQ(PressWatcher::escapes, 1);
    EXPECT_EQ(PressWatcher::presses, 1);
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape)) << "still held until key_up";
}

TEST_F(ScriptRunnerTest, MalformedScriptsAreRefused) {
    Engine engine;
    // In turn: a list instead of an object, steps that are no list, a negative frame time, a scene
    // that is no name, and a misspelt key that leaves the script without steps.
    for (Json bad : {Json::array(), Json{{"steps", 3}}, Json{{"frame", -1}, {"steps", Json::array()}},
                     Json{{"scene", 1}, {"steps", Json::array()}}, Json{{"stepz", Json::array()}}}) {
        ScriptRunner runner(engine, bad, "bad.json", [](double) {});
        EXPECT_FALSE(runner.Validate()) << bad.dump();
        EXPECT_NE(runner.error().find("bad.json"), std::string::npos);
    }
}

TEST_F(ScriptRunnerTest, MemoryStepsNoteWhatTheGameHoldsInOrder) {
    Json r = Run({{"steps", {{{"memory", "start"}}, {{"frames", 2}}, {{"memory", "later"}}}}});
    ASSERT_EQ(r["memory"].size(), 2u);
    EXPECT_EQ(r["memory"][0]["label"], "start");
    EXPECT_EQ(r["memory"][1]["label"], "later");
    for (const Json& m : r["memory"]) {
        EXPECT_GT(m["resident_mb"].get<double>(), 1.0);
        // The peak is the highest resident size so far, so it cannot be below the size noted with
        // it.
        EXPECT_GE(m["peak_mb"].get<double>(), m["resident_mb"].get<double>()) << m.dump();
    }
    EXPECT_FALSE(Run({{"steps", {{{"frames", 1}}}}}).contains("memory")) << "only runs that ask";
}

TEST_F(ScriptRunnerTest, SameScriptSameSeedSameReport) {
    Json script = {{"steps",
                    {{{"set_float", {{"Music", 0.5}}}},
                     {{"wait", 0.5}},
                     {{"set_string", {{"PlayDate", "x"}}}},
                     {{"report", "a"}}}}};
    Json a = Run(script), b = Run(script);
    // The "frames" entry is left out on both sides; everything else in the two reports must match
    // exactly.
    a.erase("frames");
    b.erase("frames");
    EXPECT_EQ(a, b);
}

// A player's taps on the menu, headless: what is hidden or covered is refused, naming what
// covers it; the daily reward is claimed; EXIT -> YES quits the game and ends the run there.
TEST_F(ScriptRunnerTest, TapsActOnWhatIsShownAndTheGameQuittingEndsTheRun) {
    // Ten steps, counted from 0. The tap on YesButton is step 7 and quits the game, so the long
    // wait and the last report are the 2 steps left, and just one snapshot is taken.
    Json r = Run({{"scene", "Menu"},
                  {"steps",
                   {{{"clock", "2026-12-24 12:00:00"}},
                    {{"wait", 1.5}},
                    {{"tap", "Canvas/DailyReward/Box/Claim"}},
                    {{"wait", 2.0}},
                    {{"report", "claimed"}},
                    {{"tap", "Canvas/Panels/MenuPanel/ExitButton"}},
                    {{"wait", 0.5}},
                    {{"tap", "Canvas/Panels/ExitPanel/Box/YesButton"}},
                    {{"wait", 10.0}},
                    {{"report", "after the quit"}}}}});
    ASSERT_EQ(r["snapshots"].size(), 1u) << r.dump(1).substr(0, 3000);
    // The run began with an empty store, so the 100 is the claimed reward alone.
    EXPECT_EQ(r["snapshots"][0]["wallet"], 100);
    ASSERT_TRUE(r.contains("ended"));
    EXPECT_EQ(r["ended"]["by"], "the game quit");
    EXPECT_EQ(r["ended"]["steps_left"], 2);
    // A quit by the game is a normal end: Run returns true, unlike a run stopped by a signal.
    EXPECT_FALSE(r.contains("error"));

    struct Case {
        const char* tap;
        const char* message;
    };
    // In the first case the exit panel has not been opened. In the second the reward is still
    // unclaimed and lies over the menu; the expected text has no closing quote, so whichever
    // object under DailyReward is named will match.
    for (Case c : {Case{"Canvas/Panels/ExitPanel/Box/YesButton", "\"YesButton\" is not shown"},
                   Case{"Canvas/Panels/MenuPanel/PlayButton", "covered by \"Canvas/DailyReward"}}) {
        Json refused = Run({{"scene", "Menu"}, {"steps", {{{"wait", 1.5}}, {{"tap", c.tap}}}}}, false);
        EXPECT_NE(refused["error"]["message"].get<std::string>().find(c.message), std::string::npos)
            << refused["error"];
    }
}

// SIGTERM during a run ends it after the frame, with its report and the signal named.
TEST_F(ScriptRunnerTest, ASignalEndsTheRunAfterTheFrameWithItsReport) {
    // The handlers must be in place before the raise, or SIGTERM's default action would end the
    // test process.
    RunStop::InstallSignalHandlers();
    std::raise(SIGTERM);
    // The signal is already pending when the run starts. The hour-long wait shows that a stop cuts
    // into a step instead of waiting for its end: one frame is played, step 0 is still the current
    // one, and the report step is not reached.
    Json r = Run({{"steps", {{{"wait", 3600.0}}, {{"report", "never"}}}}}, false);
    std::signal(SIGINT, SIG_DFL);
    ASSERT_TRUE(r.contains("ended"));
    EXPECT_EQ(r["ended"]["by"], "SIGTERM");
    EXPECT_EQ(r["ended"]["step"], 0);
    EXPECT_EQ(r["frames"]["count"], 1) << "one frame, then the run ends";
    EXPECT_NE(r["error"]["message"].get<std::string>().find("stopped by SIGTERM"), std::string::npos);
    EXPECT_TRUE(r["snapshots"].empty());
}

}  // namespace
}  // namespace tv
