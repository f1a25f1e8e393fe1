/*
 * Builds a playable level as one JSON scene and gives tests short ways to run and query it. The
 * free functions assemble the scene, whose components refer to each other by object path, so a
 * name changed in one place must change in the paths too. Open stores the chosen level and plane,
 * loads the scene into a new engine and runs one frame; the other helpers need that to have
 * happened. Settings, currency, analytics, the log and the button flags live outside the engine,
 * so SetUp resets them.
 */
#pragma once
// A small simulator level in a headless engine: the level controller with every panel and
// label it drives, five bare planes (rigid body, flight model, engine sound, contact
// rules, camera points), the cut-scene objects, a parking vehicle, the tilt inputs, a
// sound manager, and thirty levels that all use the tiny world of fixtures/.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/PlayerData.h"
#include "foundation/StoredKeys.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/analytics/Analytics.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "simulator/Game_Manager.h"
#include "simulator/PlayerManager.h"
#include "simulator/buttonscontroller.h"
#include "simulator/flight/AeroplaneController.h"
#include "simulator/flight/AeroplaneUserControl4Axis.h"
#include "simulator/flight/AutoCam.h"
#include "simulator/flight/CrossPlatformInputManager.h"

namespace tv::test {

// The fixture's world folder, as a path from the data folder (world names are looked up there).
inline std::string FixtureWorldFolder() {
    namespace fs = std::filesystem;
    // The tests folder comes from a macro set by the build, so the result does not depend on the
    // working directory.
    fs::path fixtures = fs::path(TOLVARA_TEST_DIR) / "simulator" / "fixtures";
    // generic_string writes forward slashes on every platform.
    return fs::relative(fixtures, fs::path(Assets::Folder())).generic_string();
}

// One plane with its children. The effects and camera points are the plane's own, hence the name
// prefix in their paths, while the wreck, cut scenes, parking spot and car are shared by the five
// planes.
inline Json PlaneJson(int index) {
    std::string n = "Plane" + std::to_string(index);
    // The values are object paths, even under "position", which here names the ParkingSpot object.
    // In the children below, "position" holds coordinates.
    Json pm = {{"type", "PlayerManager"},
               {"CheckpointParticle", n + "/RingFx"},
               {"completeParticles", n + "/CompleteFx"},
               {"destroyedPlane", "Wreck"},
               {"cutScene", "CutScene"},
               {"cutScene2", "CutScene2"},
               {"landingCutScene", "LandingCutScene"},
               {"waterCutScene", "WaterCutScene"},
               {"CamPoints", {n + "/Cam0", n + "/Cam1", n + "/Cam2", n + "/Cam3"}},
               {"waterParticles", n + "/Water"},
               {"position", "ParkingSpot"},
               {"aeroplane", "Car"},
               {"cam", "GamePlayCamera/Rig"},
               {"btnController", "Canvas/PlayPanel/Buttons"}};
    Json children = Json::array();
    // The names must match CamPoints above. Each point is one unit higher and further back than
    // the one before, from {0, 2, -10} for Cam0 to {0, 5, -13} for Cam3, so a test can tell them
    // apart by position.
    for (int k = 0; k < 4; ++k)
        children.push_back({{"name", "Cam" + std::to_string(k)}, {"position", {0, 2 + k, -10 - k}}});
    children.push_back(
        {{"name", "completeCameraPoints"},
         {"children",
          {{{"name", "A"}, {"position", {20, 0, 0}}}, {{"name", "B"}, {"position", {-20, 0, 0}}}}}});
    // This effect stays active but silent until something plays it, whereas the next two are plain
    // objects that start switched off.
    children.push_back(
        {{"name", "RingFx"}, {"components", {{{"type", "ParticleSystem"}, {"playOnAwake", false}}}}});
    children.push_back({{"name", "CompleteFx"}, {"active", false}});
    children.push_back({{"name", "Water"}, {"active", false}});
    // Planes start inactive, so whichever one becomes active was activated by the running level
    // and not by the scene.
    return {{"name", n},
            {"tag", "Player"},
            {"active", false},
            {"components",
             {{{"type", "Rigidbody"}, {"mass", 1.0}},
              {{"type", "BoxCollider"}, {"size", {2, 1, 8}}},
              {{"type", "AeroplaneController"}},
              {{"type", "AeroplaneAudio"}},
              pm}},
            {"children", children}};
}

// Makes the JSON for one interface object. Children are left out when there are none and "active"
// is written only when false, so an object without the key counts as active.
inline Json Ui(const std::string& name, Json components = Json::array(), Json children = Json::array(),
               bool active = true) {
    Json o = {{"name", name}, {"components", std::move(components)}};
    if (!children.empty()) o["children"] = std::move(children);
    if (!active) o["active"] = false;
    return o;
}
inline Json Label(const std::string& name) {
    return Ui(name, {{{"type", "Text"}}});
}
// An object without components that starts switched off is enough wherever tests only ask whether
// something is shown.
inline Json Hidden(const std::string& name) {
    return Ui(name, Json::array(), Json::array(), false);
}

// Returns a fresh copy on each call, so a test can change fields of the scene before handing it to
// Open.
inline Json GamePlayScene() {
    // Apart from worldFolder, which names a folder, the strings here are object paths. The paths
    // under Canvas have to follow the nesting built further down, and the five parents match the
    // five planes added near the end.
    Json gm = {{"type", "Game_Manager"},
               {"gamePlayAeroplaneParent", {"Plane0", "Plane1", "Plane2", "Plane3", "Plane4"}},
               {"playPanel", "Canvas/PlayPanel"},
               {"pausePanel", "Canvas/Pause"},
               {"adloadingpanel", "Canvas/AdLoading"},
               {"completePanel", "Canvas/Complete"},
               {"preCompletePanel", "Canvas/PreComplete"},
               {"failedPanel", "Canvas/Failed"},
               {"finalPanel", "Canvas/Final"},
               {"loadingPanel", "Canvas/Loading"},
               {"fillBar", "Canvas/Loading/Bar"},
               {"finalPanelText", "Canvas/Final/Text"},
               {"levelShowText", "Canvas/PlayPanel/LevelText"},
               {"gamePlayAeroplaneCamera", "GamePlayCamera"},
               {"MusicOn", "Canvas/Pause/MusicOn"},
               {"MusicOff", "Canvas/Pause/MusicOff"},
               {"SoundOn", "Canvas/Pause/SoundOn"},
               {"SoundOff", "Canvas/Pause/SoundOff"},
               {"mobileTouchSteer", "Canvas/Pause/Touch"},
               {"mobileTiltSteer", "Canvas/Pause/Tilt"},
               {"worldFolder", FixtureWorldFolder()},
               {"levelBonus", "Canvas/Complete/LevelBonus"},
               {"coins", "Canvas/Complete/Coins"},
               {"checkPoints", "Canvas/Complete/CheckPoints"},
               {"total", "Canvas/Complete/Total"},
               {"rewardedButton", "Canvas/Complete/Double"},
               {"miniMap", "Canvas/MiniMap"},
               {"tiltInputV", "TiltV"},
               {"tiltInputH", "TiltH"},
               {"speedSlider", "Canvas/PlayPanel/Slider"},
               {"speedFlyingTxt", "Canvas/PlayPanel/Speed"},
               {"speedNeedle", "Canvas/PlayPanel/Needle"},
               {"joyText", {"Canvas/PlayPanel/Joy0", "Canvas/PlayPanel/Joy1"}},
               {"sliderText", "Canvas/PlayPanel/SliderText"},
               {"sliderSpeedTutorial", "Canvas/PlayPanel/SpeedHint"},
               {"sliderSpeedTutorialDown", "Canvas/PlayPanel/SpeedDownHint"},
               {"ambulaneCutScene", "AmbulanceCutScene"},
               {"aeroPlaneControl", "Canvas/AeroControl"},
               {"CarControl", "Canvas/CarControl"},
               {"DescriptionText", {"Canvas/Description"}},
               {"btnController", "Canvas/PlayPanel/Buttons"}};
    // These lists run in parallel: entry k - 1 of levels, levelDisc and startingPositions belongs
    // to level k. Level 2, for example, gets "Level 2 story" and "Starts/S2".
    Json levels = Json::array(), discs = Json::array(), starts = Json::array(), startPaths = Json::array();
    for (int k = 1; k <= 30; ++k) {
        levels.push_back("TinyWorld");
        discs.push_back("Level " + std::to_string(k) + " story");
        std::string name = "S" + std::to_string(k);
        // Even levels start in the air at 200, odd ones near the ground. The ground's top is at 0
        // and a plane's box is 1 high, so from 1.5 its underside is 1 unit above the ground.
        starts.push_back({{"name", name}, {"position", {0, k % 2 == 0 ? 200 : 1.5, 0}}});
        startPaths.push_back("Starts/" + name);
    }
    // The lists go in before gm is copied into the scene at the end; filling them afterwards would
    // not reach that copy.
    gm["levels"] = levels;
    gm["levelDisc"] = discs;
    gm["startingPositions"] = startPaths;

    // The paths are written in full from Canvas, although the object is built on its own here.
    // They fit only because it becomes a child of PlayPanel, and that a child of Canvas.
    Json buttons = Ui(
        "Buttons",
        {{{"type", "buttonscontroller"},
          {"changeControlBtn", "Canvas/PlayPanel/Buttons/Change"},
          {"arrowBtn", "Canvas/PlayPanel/Buttons/ArrowMode"},
          {"tiltBtn", "Canvas/PlayPanel/Buttons/TiltMode"},
          {"upBtn", "Canvas/PlayPanel/Buttons/Up"},
          {"downBtn", "Canvas/PlayPanel/Buttons/Down"},
          {"leftBtn", "Canvas/PlayPanel/Buttons/Left"},
          {"rightBtn", "Canvas/PlayPanel/Buttons/Right"},
          {"bg", "Canvas/PlayPanel/Buttons/Bg"},
          {"tiltV", "TiltV"},
          {"tiltH", "TiltH"},
          {"sliderAnim", "Canvas/PlayPanel/Buttons/SliderAnim"},
          {"sliderAnim2", "Canvas/PlayPanel/Buttons/SliderAnim2"},
          {"arrowAnim", "Canvas/PlayPanel/Buttons/ArrowAnim"},
          {"arrowrAnim2", "Canvas/PlayPanel/Buttons/ArrowAnim2"}}},
        {Ui("Change"), Ui("ArrowMode"), Ui("TiltMode"), Ui("Up"), Ui("Down"), Ui("Left"), Ui("Right"),
         Ui("Bg"), Hidden("SliderAnim"), Hidden("SliderAnim2"), Hidden("ArrowAnim"), Hidden("ArrowAnim2")});
    // The Slider object carries both the slider and the scrollbar component that refers back to it
    // by path, so moving the slider and feeding the "Vertical" axis happen on one object.
    Json playPanel = Ui("PlayPanel", Json::array(),
                        {Ui("Slider", {{{"type", "Slider"}},
                                       {{"type", "InputAxisScrollbar"},
                                        {"axis", "Vertical"},
                                        {"speedSlider", "Canvas/PlayPanel/Slider"}}}),
                         Label("Speed"), Ui("Needle"), Label("SliderText"), Label("LevelText"),
                         Ui("Joy0", {{{"type", "Text"}}}, Json::array(), false),
                         Ui("Joy1", {{{"type", "Text"}}}, Json::array(), false), Hidden("SpeedHint"),
                         Hidden("SpeedDownHint"), buttons});
    // Children of the hidden panels keep their own flag on. For Canvas/Pause/MusicOn, On is
    // therefore true while Shown stays false until the pause panel opens. Single children are
    // wrapped in Json::array because braces around one Json value can be read as a copy of that
    // value instead of a list of one.
    Json canvas = Ui(
        "Canvas", {{{"type", "Canvas"}}},
        {playPanel,
         Ui("Pause", Json::array(),
            {Ui("MusicOn"), Ui("MusicOff"), Ui("SoundOn"), Ui("SoundOff"),
             Ui("Touch", {{{"type", "Toggle"}}}), Ui("Tilt", {{{"type", "Toggle"}}})},
            false),
         Hidden("AdLoading"), Hidden("PreComplete"),
         Ui("Complete", Json::array(),
            {Label("LevelBonus"), Label("Coins"), Label("CheckPoints"), Label("Total"), Ui("Double")}, false),
         Hidden("Failed"), Ui("Final", Json::array(), Json::array({Label("Text")}), false),
         Ui("Loading", Json::array(), Json::array({Ui("Bar", {{{"type", "Image"}}})}), false),
         Hidden("MiniMap"), Ui("AeroControl"), Hidden("CarControl"), Label("Description")});

    // The two tilt objects differ only in name, in the axis they write to and in the axis they
    // turn around.
    auto tilt = [](const char* name, const char* axis, const char* around) {
        return Json{{"name", name},
                    {"components",
                     {{{"type", "TiltInput"},
                       {"mapping", {{"type", "NamedAxis"}, {"axisName", axis}}},
                       {"tiltAroundAxis", around}}}}};
    };
    Json objects = Json::array();
    // The sound manager's audioSource path points back to its own object, which holds the source.
    // Some events share a clip, so the clip name alone does not tell which of them played.
    objects.push_back({{"name", "Sound"},
                       {"components",
                        {{{"type", "AudioSource"}},
                         {{"type", "SoundManager"},
                          {"audioSource", "Sound"},
                          {"defaultSounds",
                           {{"checkpointSound", "chime"},
                            {"lastcheckpointSound", "chime"},
                            {"completeSound", "complete"},
                            {"coinsSound", "coin"},
                            {"coincompleteSound", "coin"}}},
                          {"additionalGameSounds", {{{"soundName", "Button"}, {"sound", "click"}}}}}}}});
    // The box is 2 high and centred at -1, which puts the surface at exactly 0.
    objects.push_back({{"name", "Ground"},
                       {"position", {0, -1, 0}},
                       {"components", {{{"type", "BoxCollider"}, {"size", {4000, 2, 4000}}}}}});
    objects.push_back({{"name", "Starts"}, {"children", starts}});
    for (int k = 0; k < 5; ++k) objects.push_back(PlaneJson(k));
    for (const char* cut : {"CutScene", "CutScene2", "LandingCutScene", "WaterCutScene", "AmbulanceCutScene"})
        objects.push_back(Hidden(cut));
    objects.push_back(Hidden("Wreck"));
    objects.push_back({{"name", "ParkingSpot"}, {"position", {50, 1, 50}}});
    // This is the object that the planes' "aeroplane" field refers to. It waits inactive and has a
    // body and a collider of its own.
    objects.push_back({{"name", "Car"},
                       {"active", false},
                       {"components",
                        {{{"type", "Rigidbody"}, {"mass", 800.0}},
                         {{"type", "BoxCollider"}, {"size", {2, 1, 4}}},
                         {{"type", "Carplayermanager"}, {"cutscene", "CarCutScene"}}}}});
    objects.push_back(Hidden("CarCutScene"));
    // The rig comes from a template, and the name given here makes the planes' path
    // "GamePlayCamera/Rig" work.
    objects.push_back(
        {{"name", "GamePlayCamera"}, {"children", {{{"template", "ChaseCameraRig"}, {"name", "Rig"}}}}});
    objects.push_back(tilt("TiltH", "Mouse X", "ForwardAxis"));
    objects.push_back(tilt("TiltV", "Mouse Y", "SidewaysAxis"));
    objects.push_back(canvas);
    objects.push_back({{"name", "GameManager"}, {"components", {gm}}});
    return {{"objects", objects}};
}

// Joins the log into one text, a line each, so that a failed load can show its reasons in the test
// output.
inline std::string LogText() {
    std::string all;
    for (auto& line : Log::Lines()) all += line.text + "\n";
    return all;
}

// These flags are static and survive the engine, so a button left pressed by one test would steer
// the plane of the next.
inline void ResetButtonFlags() {
    CrossPlatformInputManager::activeInput().Clear();
    AeroplaneUserControl4Axis::up = AeroplaneUserControl4Axis::Low = false;
    AeroplaneUserControl4Axis::Left = AeroplaneUserControl4Axis::Right = false;
    AeroplaneUserControl4Axis::Controls = AeroplaneUserControl4Axis::uppress = false;
}

class GamePlayFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        // The memory store goes in first, so the control type set next, and whatever the tests
        // store later, lands there. The engine is not created here: engine_ stays null until Open.
        Prefs::Use(std::make_unique<MemorySettingsStore>());
        Prefs::SetInt(Keys::MobileControlType, 1);
        PlayerData::currency = 0;
        Analytics::Reset();
        Log::Clear();
        ResetButtonFlags();
    }
    void TearDown() override {
        // The engine goes first, so that a flag set while it shuts down is cleared as well.
        engine_.reset();
        ResetButtonFlags();
    }

    // Loads the level with the stored "Level" and "Plane" and lets it start.
    Game_Manager& Open(int level, int plane = 0, Json scene = GamePlayScene()) {
        // Stored before loading, so both values are in place when the scene's components first
        // look for them.
        Prefs::SetInt(Keys::Level, level);
        Prefs::SetInt(Keys::Plane, plane);
        // Destroys the old engine before the new one is built. Assigning directly would construct
        // the second while the first still existed, and Game_Manager::instance() is shared between
        // them.
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        loaded_ = engine_->LoadSceneFromJson("Game_Play", scene, "game-play-fixture");
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load is
        // recorded here and the code goes on. loaded_ keeps the result for the test.
        EXPECT_TRUE(loaded_) << LogText();
        Frames(1);
        return GM();
    }

    void Frames(int n) {
        for (int k = 0; k < n; ++k) {
            engine_->input().BeginFrame();
            engine_->Step(kFrame);
        }
    }
    // Real seconds at 60 frames a second.
    void Wait(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }

    // These accessors look their object up again on each call, so they follow a change of the
    // active plane. A reference kept from them ends with the engine, at the latest on the next
    // Open.
    Game_Manager& GM() { return Deref(Game_Manager::instance()); }
    PlayerManager& Player() { return Deref(GM().activePlayer()); }
    SceneObject& Obj(const std::string& path) { return Deref(engine_->FindByPath(path)); }
    // Needs the object and all its parents to be active, as the player would see it.
    bool Shown(const std::string& path) { return Obj(path).activeInHierarchy(); }
    // Shown by its own flag (its panel may be hidden for now).
    bool On(const std::string& path) { return Obj(path).activeSelf(); }
    std::string TextOf(const std::string& path) { return Deref(Obj(path).GetComponent<Text>()).text; }
    Slider& SpeedSlider() { return Deref(GM().speedSlider.get()); }
    AeroplaneController& Plane() {
        return Deref(GM().gamePlay_active_plane->GetComponent<AeroplaneController>());
    }
    Rigidbody& Body() { return Deref(GM().gamePlay_active_plane->GetComponent<Rigidbody>()); }
    Collider& ColliderOf(const std::string& path) { return Deref(Obj(path).GetComponent<Collider>()); }
    // The plane meets a trigger of the world, as the physics would report it.
    void Enter(const std::string& worldPath) {
        // Calls the handler directly: no frame runs and the plane stays where it is. The path is
        // taken below TinyWorld, so the level's world must have been loaded.
        Player().OnTriggerEnter(ColliderOf("TinyWorld/" + worldPath));
    }
    // Looks through the events since SetUp. Open does not reset them, so an event from an earlier
    // level opened in the same test counts too.
    bool EventSent(const std::string& name) {
        for (auto& e : Analytics::Events())
            if (e.name == name) return true;
        return false;
    }

    // Held by pointer so that Open can replace the whole engine within one test.
    std::unique_ptr<Engine> engine_;
    bool loaded_ = false;
};

}  // namespace tv::test
