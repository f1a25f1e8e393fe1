/*
 * Drives the level scene through Game_Manager's own handlers and checks what a player would see or
 * keep: panels, texts, preferences, money, analytics events and log lines. A test opens the
 * fixture scene with a level counted from 1 and a plane counted from 0, lets time run with Wait or
 * Frames, then calls a handler or feeds a trigger or collision to the player. Preferences that the
 * scene reads at its start are written before Open, while the static counters and the currency are
 * set after it. Tests that need the flight display on levels with an intro end the intro with
 * CutSceneDeActive.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/Files.h"
#include "platform/device/Notice.h"
#include "platform/physics/Collision.h"
#include "platform/view/View.h"
#include "simulator/Carplayermanager.h"
#include "simulator/GamePlayFixture.h"
#include "simulator/flight/TiltInput.h"

namespace tv::test {
namespace {

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class GameManagerTest : public GamePlayFixture {};

// ---- start ----

TEST_F(GameManagerTest, LevelOneFliesAtOnceWithOnlyTheSliderHints) {
    Game_Manager& gm = Open(1, 0);
    // The index counts from 0 while the player's number counts from 1. Event names carry the
    // index, so level 1 sends level_start0, but the label reads LEVEL 1.
    EXPECT_EQ(Game_Manager::levelIndex, 0);
    EXPECT_TRUE(Shown("TinyWorld")) << "the level's world is loaded and shown";
    EXPECT_TRUE(Shown("Plane0"));
    EXPECT_FALSE(Shown("Plane1"));
    EXPECT_TRUE(Shown("Canvas/PlayPanel"));
    for (const char* hidden : {"Bg", "Right", "Left", "Up", "Down", "Change"})
        EXPECT_FALSE(Shown(std::string("Canvas/PlayPanel/Buttons/") + hidden)) << hidden;
    EXPECT_TRUE(Shown("Canvas/PlayPanel/Buttons/SliderAnim"));
    EXPECT_TRUE(Shown("Canvas/PlayPanel/Buttons/SliderAnim2"));
    for (const char* cut : {"CutScene", "CutScene2", "AmbulanceCutScene"}) EXPECT_FALSE(Shown(cut)) << cut;
    EXPECT_FALSE(Shown("Canvas/MiniMap"));
    EXPECT_EQ(Prefs::GetInt(Keys::FirstTime), 1);
    EXPECT_EQ(TextOf("Canvas/PlayPanel/LevelText"), "LEVEL 1");
    EXPECT_TRUE(EventSent("level_start0"));
    EXPECT_FLOAT_EQ(SpeedSlider().value(), 0.0f);

    // The flag is static, so it outlives a scene. Setting it after Open means that only the
    // delayed start step can clear it, and half a second is long enough for that step to run.
    Game_Manager::isLevelCompleted = true;  // left over from the previous level
    Wait(0.5);
    EXPECT_TRUE(gm.startStepDone());
    EXPECT_TRUE(Shown("Canvas/PlayPanel/SpeedHint")) << "a take-off level shows the speed hint";
    EXPECT_FLOAT_EQ(SpeedSlider().value(), 0.0f);
    EXPECT_FALSE(Game_Manager::isLevelCompleted);
}

TEST_F(GameManagerTest, LevelTwoKeepsOnlyTheUpAndDownButtons) {
    Open(2, 1);
    for (const char* hidden : {"Right", "Left", "Change"})
        EXPECT_FALSE(Shown(std::string("Canvas/PlayPanel/Buttons/") + hidden)) << hidden;
    // On can hold for a button whose parent is hidden. That matters here because the intro has the
    // whole play panel down, so the buttons' own state has to be asked for.
    EXPECT_TRUE(On("Canvas/PlayPanel/Buttons/Up"));
    EXPECT_TRUE(On("Canvas/PlayPanel/Buttons/Down"));
    EXPECT_FALSE(Shown("Canvas/PlayPanel")) << "the intro hides the flight display";
    EXPECT_FALSE(Shown("GamePlayCamera"));
    EXPECT_EQ(TextOf("Canvas/Description"), "Level 2 story");
    EXPECT_TRUE(EventSent("level_start1"));
}

TEST_F(GameManagerTest, TheStartCutSceneDependsOnLevelAndPlane) {
    struct Case {
        int level, plane;
        const char* shown;
    };
    // Ambulance levels (8 and 18) ignore the plane. On levels 2 and 5 the plane decides: planes 1
    // and 2 get CutScene2, planes 3 and 4 get CutScene. Level 3 shows CutScene for plane 1 as
    // well, so the plane alone does not settle it.
    for (Case c : {Case{2, 1, "CutScene2"}, Case{2, 3, "CutScene"}, Case{3, 1, "CutScene"},
                   Case{3, 3, "CutScene"}, Case{8, 1, "AmbulanceCutScene"}, Case{8, 3, "AmbulanceCutScene"},
                   Case{18, 0, "AmbulanceCutScene"}, Case{5, 2, "CutScene2"}, Case{5, 4, "CutScene"}}) {
        Open(c.level, c.plane);
        // All three names are compared for each case, so a second cut-scene left on beside the
        // right one fails too.
        for (const char* cut : {"CutScene", "CutScene2", "AmbulanceCutScene"})
            EXPECT_EQ(Shown(cut), std::string(cut) == c.shown)
                << "level " << c.level << " plane " << c.plane << ": " << cut;
    }
}

TEST_F(GameManagerTest, AirborneLevelsRaiseTheSliderTakeOffLevelsShowTheHint) {
    for (int level : {2, 4, 5, 7}) {
        Open(level, 0);
        Wait(0.5);
        EXPECT_FLOAT_EQ(SpeedSlider().value(), 1.0f) << "level " << level;
        EXPECT_FALSE(On("Canvas/PlayPanel/SpeedHint")) << "level " << level;
        // The dot product with the plane's forward direction counts only speed along its heading;
        // a plane that merely falls or drifts sideways would not reach 40.
        EXPECT_GT(Vector3::Dot(Body().velocity(), GM().gamePlay_active_plane->transform().forward()), 40.0f)
            << "level " << level << ": an airborne start is already flying";
    }
    for (int level : {3, 6, 8}) {
        Open(level, 0);
        Wait(0.5);
        EXPECT_FLOAT_EQ(SpeedSlider().value(), 0.0f) << "level " << level;
        EXPECT_TRUE(On("Canvas/PlayPanel/SpeedHint")) << "level " << level;
    }
}

TEST_F(GameManagerTest, APauseInTheFirstMomentsStillRunsTheStartStepOnResume) {
    Game_Manager& gm = Open(2, 0);
    // A tenth of a second is before the start step, which the tests above find done by 0.5 s, so
    // the pause catches it still waiting.
    Wait(0.1);
    gm.On_Pause();  // its ad break cancels every delayed call, the start step among them
    Wait(2.0);
    ASSERT_TRUE(Shown("Canvas/Pause"));
    EXPECT_FALSE(gm.startStepDone());
    gm.On_Resume();
    EXPECT_TRUE(gm.startStepDone());
    EXPECT_FLOAT_EQ(SpeedSlider().value(), 1.0f) << "an airborne level gets its slider raised";
    // Time for a leftover delayed call to run as well: the slider must still stand at 1 after it.
    Wait(1.0);
    EXPECT_FLOAT_EQ(SpeedSlider().value(), 1.0f);
}

// A stored level out of range plays the nearest one; a stored plane out of range flies plane
// 0, which every player owns (not the nearest, plane 4 for a 31, which the player may not).
TEST_F(GameManagerTest, BadStoredLevelAndPlaneAreRepairedWithOneWarningEach) {
    // The index is the repaired level less one: 45 becomes level 30, index 29, and 0 becomes level
    // 1, index 0. Both bad planes, -3 and 31, end as plane 0.
    struct Case {
        int level, plane, index;
    } cases[] = {{45, -3, 29}, {0, 31, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plane);
        Log::Clear();
        Prefs::SetInt(Keys::Level, c.level);
        Prefs::SetInt(Keys::Plane, c.plane);
        // The old engine is destroyed before the new one is built. Assigning make_unique alone
        // would construct the second while the first still lives.
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        ASSERT_TRUE(engine_->LoadSceneFromJson("Game_Play", GamePlayScene()));
        Frames(2);
        EXPECT_EQ(Game_Manager::levelIndex, c.index);
        EXPECT_TRUE(Shown("Plane0"));
        EXPECT_FALSE(Shown("Plane4"));
        EXPECT_EQ(Log::Count("Stored \"Level\" is " + std::to_string(c.level)), 1);
        EXPECT_EQ(Log::Count("Stored \"Plane\" is " + std::to_string(c.plane)), 1);
        EXPECT_EQ(Prefs::GetInt(Keys::Level), c.index + 1);
        EXPECT_EQ(Prefs::GetInt(Keys::Plane), 0) << "the repair is stored: later reads agree";
    }
}

// A world that loads but cannot be played (numbers out of the physics' reach, which would
// abort the game, no route, no goal) is refused before it is placed: the error names the file,
// the object and the field, and the game returns to the menu.
TEST_F(GameManagerTest, AWorldThatCannotBePlayedReturnsToTheMenuNamingWhatIsWrong) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's folder, and the
    // removal below clears what an aborted run with the same id may have left.
    fs::path dir = fs::path(::testing::TempDir()) / ("tolvara-unplayable-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Json tiny;
    std::string text, error;
    ASSERT_TRUE(ReadTextFile(std::string(TOLVARA_TEST_DIR) + "/simulator/fixtures/TinyWorld.json", text));
    ASSERT_TRUE(ParseJsonText(text, "TinyWorld.json", tiny, error)) << error;
    struct Case {
        const char* name;
        std::function<void(Json&)> spoil;
        const char* logged;
    };
    // Returns a reference into the given world, so a case edits it in place. An unknown name
    // throws, which fails the test instead of leaving the world unspoilt.
    auto child = [](Json& world, const char* name) -> Json& {
        for (Json& c : world["children"])
            if (c["name"] == name) return c;
        throw std::runtime_error(name);
    };
    // Each case spoils one thing in a copy of TinyWorld and gives the start of the log line
    // expected for it. The name serves as file name, as root object name and as the first part of
    // the path in the message.
    const Case cases[] = {
        {"FarRing",
         [&](Json& w) {
             child(w, "Route")["children"][0]["position"] = {1e15, 1e15, 1e15};
         },
         "FarRing.json: FarRing/Route/Ring1: position: lies at [1e+15, 1e+15, 1e+15], out of reach"},
        {"WideGround",
         [&](Json& w) {
             w["children"].push_back(
                 {{"name", "Ground"}, {"components", {{{"type", "Terrain"}, {"size", 1e20}}}}});
         },
         "WideGround.json: WideGround/Ground: Terrain.size: 1e+20 is out of reach"},
        {"TallGround",
         [&](Json& w) {
             w["children"].push_back(
                 {{"name", "Ground"}, {"components", {{{"type", "Terrain"}, {"height", 1e38}}}}});
         },
         "TallGround.json: TallGround/Ground: Terrain.height: 1e+38 is out of reach"},
        {"NoRoute", [&](Json& w) { child(w, "Route")["name"] = "Rings"; },
         "NoRoute.json: NoRoute/Route: missing: the level has no route of rings"},
        {"NoGoal", [&](Json& w) { child(w, "Goal")["tag"] = "Untagged"; },
         "NoGoal.json: NoGoal: 0 \"Completed\" goals; the level has one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that one case's damage does not carry into the next and
        // hide which fault was reported.
        Json world = tiny;
        world["name"] = c.name;
        c.spoil(world);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before Open reads it.
        std::ofstream(dir / (std::string(c.name) + ".json")) << world.dump();
        Json scene = GamePlayScene();
        for (auto& o : scene["objects"])
            if (o["name"] == "GameManager") {
                // The list counts from 0, so entry 2 is the world of level 3, the level opened
                // below.
                o["components"][0]["levels"][2] = c.name;
                // The world folder is given relative to the assets folder, so the temporary
                // directory is rewritten as a path from there, with forward slashes on every
                // platform.
                o["components"][0]["worldFolder"] =
                    fs::relative(dir, fs::path(Assets::Folder())).generic_string();
            }
        Log::Clear();
        Open(3, 0, scene);
        EXPECT_EQ(Log::Count(c.logged), 1) << LogText();
        EXPECT_TRUE(Log::Contains("The world of level 3 cannot be played")) << LogText();
        EXPECT_EQ(engine_->FindByPath(c.name), nullptr) << "nothing of it is placed";
        EXPECT_FALSE(Notice::Current().empty());
        Wait(1.0);
        EXPECT_EQ(engine_->activeSceneName(), "Menu");
        // The notice outlasts the scene; without clearing it, the next case could pass on this
        // case's message.
        Notice::Clear();
    }
    fs::remove_all(dir);
}

TEST_F(GameManagerTest, AWorldThatFailsToLoadReturnsToTheMenuNamingTheFile) {
    Json scene = GamePlayScene();
    // The same replacement of level 3's world as above, but with a fixture whose file fails while
    // loading because of its radius field, before any check of whether it can be played.
    for (auto& o : scene["objects"])
        if (o["name"] == "GameManager") o["components"][0]["levels"][2] = "BrokenWorld";
    Open(3, 0, scene);
    EXPECT_TRUE(Log::Contains("BrokenWorld")) << LogText();
    EXPECT_TRUE(Log::Contains("radius")) << "the bad field is named";
    EXPECT_FALSE(Notice::Current().empty());
    Wait(1.0);
    EXPECT_EQ(engine_->activeSceneName(), "Menu");
    Notice::Clear();
}

// ---- flight read-outs and controls ----

TEST_F(GameManagerTest, SpeedReadOutIsInKilometresAnHour) {
    // Metres per second in, kilometres an hour shown to the nearest whole one: 12.5 m/s is 45 km/h.
    for (auto [speed, text] : {std::pair{12.5f, "45 KM/H"},
                               {0.0f, "0 KM/H"},
                               {50.0f, "180 KM/H"},
                               {0.1f, "0 KM/H"},
                               {0.15f, "1 KM/H"},
                               {99.6f, "359 KM/H"}})
        EXPECT_EQ(Game_Manager::SpeedText(speed), text) << speed;
}

TEST_F(GameManagerTest, TheSliderSetsTheDragBandAndItsReadOut) {
    Game_Manager& gm = Open(3, 0);
    Wait(0.5);
    ASSERT_TRUE(On("Canvas/PlayPanel/SpeedHint"));
    struct Case {
        float slider, drag;
        bool hintShown;
        const char* text;
    };
    // A starting value that no band sets, so the first case can show that a slider at 0.3 leaves
    // the drag alone. The cases share one scene and their order counts: 0.45 gives 0.0013, 0.5
    // gives 0.0012 and 0.7 gives 0.001. The last case, at 0, then still finds 0.001 and the hint
    // still gone, because lowering the slider brings neither back.
    Plane().m_DragIncreaseFactor = 0.5f;
    // The read-out is the share of full throttle a player reads (not the raw 0..1 value).
    for (Case c : {Case{0.3f, 0.5f, true, "30 %"}, Case{0.45f, 0.0013f, true, "45 %"},
                   Case{0.5f, 0.0012f, true, "50 %"}, Case{0.7f, 0.001f, false, "70 %"},
                   Case{1.0f, 0.001f, false, "100 %"}, Case{0.0f, 0.001f, false, "0 %"}}) {
        SpeedSlider().setValue(c.slider);
        gm.speedControlDrag();
        EXPECT_FLOAT_EQ(Plane().m_DragIncreaseFactor, c.drag) << c.slider;
        EXPECT_EQ(On("Canvas/PlayPanel/SpeedHint"), c.hintShown) << c.slider;
        EXPECT_EQ(TextOf("Canvas/PlayPanel/SliderText"), c.text) << c.slider;
    }
}

TEST_F(GameManagerTest, AHintThePlayerHasFollowedStaysAwayInLaterLevels) {
    // The speed hint: shown on a take-off until the slider reaches the take-off band once.
    Game_Manager& gm = Open(3, 0);
    Wait(0.5);
    ASSERT_TRUE(On("Canvas/PlayPanel/SpeedHint"));
    SpeedSlider().setValue(0.8f);
    gm.speedControlDrag();
    EXPECT_FALSE(On("Canvas/PlayPanel/SpeedHint"));
    EXPECT_EQ(Prefs::GetInt("SpeedHintDismissed"), 1) << "stored";
    // Both are take-off levels, where the hint would be shown to a player who had not yet followed
    // it.
    for (int level : {6, 1}) {
        Open(level, 0);
        Wait(0.5);
        EXPECT_FALSE(On("Canvas/PlayPanel/SpeedHint")) << "not again, level " << level;
    }
    EXPECT_FALSE(On("Canvas/PlayPanel/Buttons/SliderAnim")) << "nor the slider's pulses on level 1";

    // The landing's speed hint: it leaves once the speed is down, and does not come back.
    Open(4, 0);
    Wait(0.5);
    // The trigger's tag decides what entering it does, so retagging a ring of the small world
    // stands in for a landing approach. The hint then survives a slider at 0.6 and leaves at 0.4.
    Obj("TinyWorld/Route/Ring1").tag = "SpeedDown";
    Enter("Route/Ring1");
    ASSERT_TRUE(On("Canvas/PlayPanel/SpeedDownHint"));
    SpeedSlider().setValue(0.6f);
    GM().speedControlDrag();
    EXPECT_TRUE(On("Canvas/PlayPanel/SpeedDownHint")) << "not slow enough yet";
    SpeedSlider().setValue(0.4f);
    GM().speedControlDrag();
    EXPECT_FALSE(On("Canvas/PlayPanel/SpeedDownHint"));
    Open(6, 0);
    Obj("TinyWorld/Route/Ring1").tag = "SpeedDown";
    Enter("Route/Ring1");
    EXPECT_FALSE(On("Canvas/PlayPanel/SpeedDownHint")) << "put away for good";

    // A new player (nothing stored) sees both again.
    Prefs::DeleteAll();
    Open(3, 0);
    Wait(0.5);
    EXPECT_TRUE(On("Canvas/PlayPanel/SpeedHint"));
}

TEST_F(GameManagerTest, TiltUnlocksOnceAboveFiftyAndStaysUnlocked) {
    Open(2, 0);
    Game_Manager& gm = GM();
    gm.CutSceneDeActive();  // flying
    auto& tiltV = Deref(Obj("TiltV").GetComponent<TiltInput>());
    EXPECT_EQ(Body().constraints, RigidbodyConstraints::FreezeRotation);
    EXPECT_FALSE(tiltV.isUpDownEnable);
    // The velocity is set again before each frame because the flight and the physics would
    // otherwise change it; the speed has to be above 50 when the manager looks at it. 60 m/s times
    // 3.6 gives the 216 KM/H read below.
    for (int k = 0; k < 30; ++k) {
        Body().setVelocity({0, 0, 60});
        Frames(1);
    }
    EXPECT_TRUE(gm.isTitleAnimated);
    EXPECT_EQ(Body().constraints, RigidbodyConstraints::None) << "free to yaw into a turn";
    EXPECT_TRUE(tiltV.isUpDownEnable);
    EXPECT_EQ(TextOf("Canvas/PlayPanel/Speed"), "216 KM/H") << "60 m/s";
    // Well below the 50 that unlocked the tilt. The unlock is a latch, so the constraints stay at
    // None.
    for (int k = 0; k < 30; ++k) {
        Body().setVelocity({0, 0, 10});
        Frames(1);
    }
    EXPECT_EQ(Body().constraints, RigidbodyConstraints::None) << "slowing down does not lock again";
}

TEST_F(GameManagerTest, TheReadOutsShowTheKnobAndTheSpeedAsSoonAsTheFlightDisplayComesUp) {
    // An airborne level (as after a restart): the start step raises the slider under the intro.
    Game_Manager& gm = Open(2, 1);
    Wait(0.5);
    EXPECT_EQ(TextOf("Canvas/PlayPanel/SliderText"), "100 %") << "the label follows the knob at once";
    // No frame runs between this line and the reading of the text, so the 180 KM/H (50 times 3.6)
    // must be written by CutSceneDeActive itself. The slider's label further down is tested the
    // same way: it has to change within setValue.
    Body().setVelocity({0, 0, 50});
    gm.CutSceneDeActive();
    EXPECT_EQ(TextOf("Canvas/PlayPanel/Speed"), "180 KM/H") << "not the speed of before the intro";
    SpeedSlider().setValue(0.4f);
    EXPECT_EQ(TextOf("Canvas/PlayPanel/SliderText"), "40 %") << "nor at the next speed check";
    // Level 1 has no intro: its display comes up with the knob's value written.
    Open(1, 0);
    EXPECT_EQ(TextOf("Canvas/PlayPanel/SliderText"), "0 %");
    EXPECT_EQ(TextOf("Canvas/PlayPanel/Speed"), "0 KM/H");
}

TEST_F(GameManagerTest, TheReadOutIsNotRefreshedWhileTheFlightDisplayIsHidden) {
    Open(2, 0);  // intro: display hidden
    Wait(1.0);
    EXPECT_EQ(TextOf("Canvas/PlayPanel/Speed"), "");
}

TEST_F(GameManagerTest, TheCameraButtonCyclesFourPoints) {
    Game_Manager& gm = Open(2, 0);
    gm.CutSceneDeActive();
    auto& camera = Deref(Obj("GamePlayCamera").GetComponentInChildren<Camera>(true));
    EXPECT_EQ(camera.transform().position(), Obj("Plane0/Cam0").transform().position());
    // The list ends in 0 to cover the wrap from the last point to the first. No frame is stepped
    // after a press, so the camera has to be moved within the handler.
    for (int expected : {1, 2, 3, 0}) {
        gm.On_ChangeCamera();
        EXPECT_EQ(gm.cameraPoint(), expected);
        EXPECT_EQ(camera.transform().position(),
                  Obj("Plane0/Cam" + std::to_string(expected)).transform().position());
    }
}

TEST_F(GameManagerTest, MusicAndSoundButtonsShowTheirStateAndStoreIt) {
    Game_Manager& gm = Open(2, 0);
    // 0.5 is the one value that counts as on: 0.4 is stored as given, yet the button shows off.
    // The button states are read with activeSelf because the pause panel above them is not open.
    gm.Music(0.5f);
    EXPECT_TRUE(Obj("Canvas/Pause/MusicOn").activeSelf());
    EXPECT_FALSE(Obj("Canvas/Pause/MusicOff").activeSelf());
    gm.Music(0.4f);
    EXPECT_FALSE(Obj("Canvas/Pause/MusicOn").activeSelf()) << "only exactly 0.5 is on";
    EXPECT_FLOAT_EQ(Prefs::GetFloat(Keys::Music), 0.4f);
    gm.Sound(0);
    EXPECT_TRUE(Obj("Canvas/Pause/SoundOff").activeSelf());
    EXPECT_EQ(Prefs::GetInt(Keys::Sound), 0);
    // The two handlers write one shared preference, 0 for tilt and 1 for touch, so the later call
    // wins.
    gm.ToggleTiltControl(true);
    EXPECT_EQ(Prefs::GetInt(Keys::MobileControlType), 0);
    gm.ToggleTouchControl(true);
    EXPECT_EQ(Prefs::GetInt(Keys::MobileControlType), 1);
}

// ---- pause ----

TEST_F(GameManagerTest, PauseShowsThePanelAfterTheAdBreakAndResumeFlies) {
    Game_Manager& gm = Open(2, 0);
    gm.CutSceneDeActive();
    Wait(0.5);
    gm.On_Pause();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.001f);
    EXPECT_TRUE(Shown("Canvas/AdLoading"));
    EXPECT_FALSE(Shown("Canvas/PlayPanel"));
    // The two waits bracket the end of the break: not yet over at 1.3 s, over by 1.7 s. It has to
    // count real time, since at a time scale of 0.001 a game-time delay of 1.5 s would last 1500
    // s.
    Wait(1.3);
    EXPECT_FALSE(Shown("Canvas/Pause")) << "the break lasts about 1.5 s of real time";
    Wait(0.4);
    EXPECT_TRUE(Shown("Canvas/Pause"));
    EXPECT_FALSE(Shown("Canvas/AdLoading"));
    EXPECT_TRUE(Log::Contains("Coroutine started"));
    EXPECT_TRUE(Log::Contains("Coroutine resumed after 2 seconds"));
    gm.On_Resume();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown("Canvas/Pause"));
    EXPECT_TRUE(Shown("Canvas/PlayPanel"));
    EXPECT_TRUE(Shown("Canvas/MiniMap"));
}

TEST_F(GameManagerTest, LosingFocusMidFlightPauses) {
    Open(2, 0).CutSceneDeActive();
    // Leaving the application takes the same way as the pause button: time slows and the ad break
    // comes up before the panel.
    engine_->SetApplicationPaused(true);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.001f);
    EXPECT_TRUE(Shown("Canvas/AdLoading"));
    engine_->SetApplicationPaused(false);
}

// ---- outcome ----

TEST_F(GameManagerTest, CompletingPaysTheLevelAndCountsTheTotalUp) {
    Prefs::SetInt(Keys::LevelComplete, 3);
    Game_Manager& gm = Open(3, 0);
    Game_Manager::checkPointValue = 15;
    Game_Manager::coinsValue = 10;
    PlayerData::currency = 40;
    gm.On_complete();
    // 100 for the level, 15 from checkpoints and 10 from coins make 125; added to the 40 already
    // held that is 165, which is also stored at once. The total on the panel only catches up
    // afterwards, one unit a frame, so it needs 125 frames.
    EXPECT_EQ(Game_Manager::totalvalue, 125);
    EXPECT_EQ(PlayerData::currency, 165);
    EXPECT_EQ(Prefs::GetInt(Keys::Cash), 165);
    EXPECT_EQ(Prefs::GetInt(Keys::LevelComplete), 4) << "the newest level raises the count";
    EXPECT_EQ(Prefs::GetInt("BestTotal3"), 125) << "the level's record, for its card in the menu";
    EXPECT_EQ(TextOf("Canvas/Complete/LevelBonus"), "100");
    EXPECT_EQ(TextOf("Canvas/Complete/CheckPoints"), "15");
    EXPECT_EQ(TextOf("Canvas/Complete/Coins"), "10");
    EXPECT_TRUE(EventSent("level_complete2"));
    EXPECT_FALSE(Shown("Plane0"));
    EXPECT_TRUE(Shown("Canvas/AdLoading"));
    Frames(10);
    EXPECT_EQ(gm.counted(), 10) << "one step a frame";
    Wait(1.6);
    EXPECT_TRUE(Shown("Canvas/Complete"));
    Wait(2.0);
    EXPECT_EQ(TextOf("Canvas/Complete/Total"), "125") << "the counter stops at the payout";
}

TEST_F(GameManagerTest, LevelCompleteRisesOnlyOnTheNewestLevelAndNeverBeyondThirty) {
    struct Case {
        int stored, level, after;
    };
    // Replaying level 3 with 5 stored changes nothing, while level 3 with 3 stored gives 4. With
    // 30 stored, finishing level 30 would give 31 and is held at 30; 29 stored still rises to 30.
    for (Case c : {Case{5, 3, 5}, Case{3, 3, 4}, Case{30, 30, 30}, Case{29, 30, 30}}) {
        Prefs::SetInt(Keys::LevelComplete, c.stored);
        Open(c.level, 0).On_complete();
        EXPECT_EQ(Prefs::GetInt(Keys::LevelComplete), c.after) << c.stored << " after level " << c.level;
    }
    Prefs::SetInt(Keys::Cash, 0);
    Open(4, 0);
    PlayerData::currency = 0;
    GM().On_complete();
    EXPECT_EQ(PlayerData::currency, 100) << "no rings and no coins pay exactly 100";
}

TEST_F(GameManagerTest, NextStoresTheLevelAndPlaneAndTakesAPlanesPriceOnlyOnce) {
    struct Case {
        int level, cash;
        bool ownedBefore;
        int cashAfter, planeAfter;
        const char* key;
    };
    // The next plane is unlocked in every case with a key, but its price is taken only when the
    // plane was not owned and the cash covers it. 1000 drops to 700 for the second plane, so 250
    // is too little and stays whole. 350 pays the third plane exactly and leaves 0. Cases without
    // a key change the plane without unlocking or charging.
    for (Case c : {Case{3, 250, false, 250, 1, Keys::Aeroplane2Unlocked},
                   Case{2, 1000, false, 700, 1, Keys::Aeroplane2Unlocked},
                   Case{3, 1000, true, 1000, 1, Keys::Aeroplane2Unlocked},
                   Case{6, 350, false, 0, 2, Keys::Aeroplane3Unlocked},
                   Case{8, 600, true, 600, 3, Keys::Aeroplane4Unlocked},
                   Case{11, 699, false, 699, 4, Keys::Aeroplane5Unlocked}, Case{4, 50, false, 50, 0, nullptr},
                   Case{20, 0, false, 0, 3, nullptr}}) {
        // Unlock keys written by the previous case would make a plane count as owned and skip its
        // price.
        Prefs::DeleteAll();
        if (c.key && c.ownedBefore) Prefs::SetInt(c.key, 1);
        Game_Manager& gm = Open(c.level, 1);
        PlayerData::currency = c.cash;
        gm.On_Next();
        EXPECT_EQ(Prefs::GetInt(Keys::Level), c.level + 1) << "after level " << c.level;
        EXPECT_EQ(Prefs::GetInt(Keys::Plane), c.planeAfter) << "after level " << c.level;
        EXPECT_EQ(PlayerData::currency, c.cashAfter) << "after level " << c.level;
        if (c.key) {
            EXPECT_EQ(Prefs::GetInt(c.key), 1) << "after level " << c.level;
        }
        EXPECT_TRUE(Shown("Canvas/Loading"));
    }
    Open(1, 0).On_Next();
    EXPECT_EQ(Prefs::GetInt(Keys::Level), 2);
    EXPECT_EQ(Prefs::GetInt(Keys::Plane), 0) << "level 1 leaves the plane as it is";
    // On_Next only asks for the load; the scene is replaced when the engine next steps.
    EXPECT_TRUE(engine_->sceneLoadPending()) << "the level scene is loading again";
}

TEST_F(GameManagerTest, TheLastLevelShowsTheFinalPanelAndItsMenuButtonKeepsLevelThirty) {
    Game_Manager& gm = Open(30, 3);
    // Opened by hand because On_complete is not called here; otherwise the check that On_Next
    // closes the panel would hold without it doing anything.
    Obj("Canvas/Complete").SetActive(true);
    gm.On_Next();
    EXPECT_FALSE(Shown("Canvas/Complete"));
    EXPECT_TRUE(Shown("Canvas/Final"));
    EXPECT_EQ(TextOf("Canvas/Final/Text"),
              "YOU HAVE COMPLETED ALL LEVELS OF THIS MODE. GO TO THE MENU AND SELECT ANOTHER ONE");
    EXPECT_EQ(Prefs::GetInt(Keys::Level), 30);
    gm.On_FinalMenu();
    EXPECT_EQ(Prefs::GetInt(Keys::Level), 30);
    EXPECT_EQ(Prefs::GetInt(Keys::Home), 1);
}

TEST_F(GameManagerTest, FailingShowsTheFailedPanelAfterTheBreak) {
    Game_Manager& gm = Open(2, 0);
    gm.CutSceneDeActive();
    gm.On_Failed();
    EXPECT_TRUE(EventSent("level_fail1"));
    EXPECT_FALSE(Shown("Canvas/PlayPanel"));
    Wait(1.6);
    EXPECT_TRUE(Shown("Canvas/Failed"));
    gm.On_Restart();
    EXPECT_FALSE(Shown("Canvas/Failed"));
    EXPECT_TRUE(Shown("Canvas/Loading"));
}

TEST_F(GameManagerTest, TheWaterDropCompletesSevenSecondsLaterWithThePlaneInView) {
    Game_Manager& gm = Open(10, 1);
    gm.CutSceneDeActive();
    gm.On_Fire();
    EXPECT_TRUE(Shown("Plane1/Water"));
    // The waits of 2.9 s and 0.2 s bracket the moment, about 3 s after the drop, when the flight
    // display goes and the level counts as ended. The last wait of 4 s passes the 7 s mark, where
    // the completion is sent.
    Wait(2.9);
    EXPECT_TRUE(Shown("Canvas/PlayPanel"));
    EXPECT_FALSE(gm.LevelEnded()) << "still flying the drop";
    Wait(0.2);
    EXPECT_TRUE(Shown("Canvas/PreComplete"));
    EXPECT_TRUE(Shown("Plane1")) << "the plane flies on in view under the pre-complete panel";
    EXPECT_FALSE(Shown("Canvas/PlayPanel")) << "nothing to steer or pause now";
    EXPECT_TRUE(gm.LevelEnded());
    // The same hit at 40 ends a level in the crash case of the next test, so it is the ended level
    // that spares the player here, not a weak impact.
    Collision hit(ColliderOf("TinyWorld/Hurdle"), Vector3{0, 0, -40}, {});
    Player().OnCollisionEnter(hit);
    EXPECT_FALSE(Player().isDead()) << "a hurdle met after the drop fails nothing";
    Wait(4.0);
    EXPECT_FALSE(Shown("Canvas/PreComplete"));
    EXPECT_FALSE(Shown("Plane1"));
    EXPECT_TRUE(EventSent("level_complete9"));
}

// A full-screen ad (the complete panel's interstitial, the double-coins video) counts as the
// application pausing. Over an ended level it must not pause: the slow time would stay with
// the result panels and be carried into the next level, whose intro would then never end.
TEST_F(GameManagerTest, AnAdOverAnEndedLevelDoesNotPauseItAndNextLeavesAtFullSpeed) {
    struct Ending {
        const char* what;
        int level;
        double wait;  // from the ending to the complete (or failed) panel
        std::function<void(Game_Manager&)> end;
    };
    // Each wait reaches past the ending's own delay and the ad break of about 1.5 s. For the water
    // drop the completion comes at 7 s and the panel at about 8.5 s; 3.1 s pass inside the ending,
    // so 5.6 s more reach 8.7 s.
    const Ending endings[] = {
        {"water drop", 10, 5.6,
         [this](Game_Manager& gm) {
             gm.On_Fire();
             Wait(3.1);  // the drop's flight, which a pause may still stop
         }},
        {"parking drive", 4, 6.6,
         [this](Game_Manager& gm) {
             Obj("TinyWorld/Goal").tag = "CompletedParking";
             Enter("Goal");
             Obj("TinyWorld/Route/Ring1").tag = "win";
             // Calls the car's trigger handler directly, as if it had driven into the ring now
             // tagged "win", so the test does not depend on the drive itself.
             Deref(Obj("Car").GetComponent<Carplayermanager>())
                 .OnTriggerEnter(ColliderOf("TinyWorld/Route/Ring1"));
             EXPECT_FALSE(gm.playPanel->activeInHierarchy()) << "parked: the drive's controls go";
         }},
        {"goal flight", 3, 7.6, [this](Game_Manager&) { Enter("Goal"); }},
        {"crash", 3, 1.6,
         [this](Game_Manager&) {
             Collision hit(ColliderOf("TinyWorld/Hurdle"), Vector3{0, 0, -40}, {});
             Player().OnCollisionEnter(hit);
         }},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.what);
        Game_Manager& gm = Open(e.level, 0);
        gm.CutSceneDeActive();
        Wait(0.5);
        e.end(gm);
        // Half-second rounds until the wait is covered: 1.6 s takes four rounds, 2.0 s in all. The
        // time scale is read after each ad, so a slowdown is caught in the round that caused it.
        for (double t = 0; t < e.wait; t += 0.5) {
            // An ad at every moment of the ending: the pause panel never comes.
            engine_->SetApplicationPaused(true);
            engine_->SetApplicationPaused(false);
            EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << t << " s after the ending";
            Wait(0.5);
        }
        EXPECT_TRUE(Shown("Canvas/Complete") || Shown("Canvas/Failed"));
        EXPECT_FALSE(Shown("Canvas/Pause"));
        EXPECT_TRUE(gm.LevelEnded());
    }
    // However the time was slowed, leaving the level starts the next one at full speed.
    Game_Manager& gm = Open(4, 0);
    // Slowed directly, without a pause, so that On_Next and then the opening of a scene must each
    // restore the speed on their own.
    Time::setTimeScale(0.001f);
    gm.On_Next();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    Time::setTimeScale(0.001f);
    Open(5, 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "a level scene starts at full speed";
}

TEST_F(GameManagerTest, TheDoublePayoutPaysOnceAndHidesItsButton) {
    Game_Manager& gm = Open(3, 0);
    Game_Manager::checkPointValue = 20;
    gm.On_complete();
    EXPECT_EQ(PlayerData::currency, 120);
    // The reward handler is called directly, with no ad shown. It pays the level's 120 a second
    // time, giving 240, and the repeated call below must leave that sum alone.
    gm.CoinsRewardGiven();
    EXPECT_EQ(PlayerData::currency, 240);
    EXPECT_EQ(TextOf("Canvas/Complete/Total"), "240");
    EXPECT_FALSE(Obj("Canvas/Complete/Double").activeSelf());
    gm.CoinsRewardGiven();
    EXPECT_EQ(PlayerData::currency, 240) << "a level pays its double once";
}

TEST_F(GameManagerTest, TheDoublePayoutWithoutAnAdToShowTellsThePlayer) {
    Game_Manager& gm = Open(3, 0);
    gm.On_complete();
    // No AdsManager is added to the scene here, unlike in the double payout tests with a rewarded
    // ad, so the request ends in a notice and the 100 for the level stays as it is.
    gm.RewardedVideo();
    EXPECT_EQ(Notice::Current(), "No video available right now, try again later");
    EXPECT_EQ(PlayerData::currency, 100) << "nothing is paid without a watched ad";
    Notice::Clear();
}

}  // namespace
}  // namespace tv::test
