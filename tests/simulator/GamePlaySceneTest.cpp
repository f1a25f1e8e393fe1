// The level scene as shipped, with the stand-in world of fixtures/ for every level: it
// loads cleanly, its cut-scenes hand over to flight, the first-flight tutorial runs, and
// the parking vehicle drives to its goal.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerBinding.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"
#include "platform/view/View.h"
#include "simulator/CarDriver.h"
#include "simulator/MiniMapMarkers.h"
#include "simulator/RouteMarker.h"
#include "simulator/ShippedGamePlayFixture.h"
#include "simulator/TutorialManager.h"
#include "simulator/flight/LandingGear.h"

namespace tv::test {
namespace {

TEST_F(GamePlaySceneTest, TheFirstFlightStartsOnTheRunwayWithItsTutorial) {
    Prefs::SetInt(Keys::FirstTime, 0);
    OpenShipped(1, 0);
    Frames(2);
    EXPECT_TRUE(Shown("RunwayWorld/runway"));
    EXPECT_TRUE(Shown("Plane0"));
    EXPECT_NEAR(Obj("Plane0").transform().position().z, -300.0f, 1.0f);
    EXPECT_TRUE(Shown("Canvas/PlayPanel"));
    const std::string kTutorial = "Canvas/PlayPanel/Tutorial";
    ASSERT_TRUE(Shown(kTutorial));
    EXPECT_TRUE(Shown("Canvas/PlayPanel/CameraButton"))
        << "the camera and pause buttons are there from the start";
    EXPECT_TRUE(Shown("Canvas/PlayPanel/PauseButton"));
    auto& tutorial = Deref(Obj(kTutorial).GetComponent<TutorialManager>());
    auto line = [&] { return Shown(kTutorial + "/Text") ? TextOf(kTutorial + "/Text") : std::string(); };
    EXPECT_NE(line().find("SLIDE THE SPEED UP"), std::string::npos) << line();

    // A tap that works a control is not a tap through the tutorial.
    Rect slider = UiLayout::Resolve(Obj("Canvas/PlayPanel/AeroPlaneControl/SpeedSlider")).screen;
    engine_->input().mousePosition = {slider.center().x, slider.y + slider.height * 0.3f};
    engine_->input().BeginFrame();
    engine_->input().SetMouseButton(0, true);
    engine_->Step(kFrame);
    engine_->input().BeginFrame();
    engine_->input().SetMouseButton(0, false);
    engine_->Step(kFrame);
    EXPECT_GT(SpeedSlider().value(), 0.1f) << "the tap moved the slider";
    EXPECT_EQ(tutorial.currentStep(), 0);
    // Each line leaves once its step is done: the slider raised to the take-off band...
    SpeedSlider().setValue(0.5f);
    Frames(2);
    EXPECT_EQ(tutorial.currentStep(), 0) << "not raised far enough yet";
    SpeedSlider().setValue(0.8f);
    Frames(2);
    EXPECT_EQ(tutorial.currentStep(), 1);
    EXPECT_NE(line().find("CAM"), std::string::npos) << line();
    // ... the camera button pressed (as a player presses it) ...
    ASSERT_TRUE(engine_->FindSystem<UiSystem>()->Click(
        Deref(Obj("Canvas/PlayPanel/CameraButton").GetComponent<Selectable>())));
    Frames(2);
    EXPECT_EQ(tutorial.currentStep(), 2);
    EXPECT_EQ(GM().cameraPoint(), 1) << "the press also changed the view";
    // ... and a line that only tells leaves after a while.
    EXPECT_NE(line().find("PAUSE"), std::string::npos) << line();
    Wait(6.2);
    EXPECT_FALSE(tutorial.enabled());
    EXPECT_EQ(line(), "") << "the tutorial leaves after its last step";
    EXPECT_FALSE(Shown(kTutorial + "/Pointer"));
    EXPECT_EQ(Prefs::GetInt(Keys::FirstTime), 1);

    OpenShipped(1, 0);
    EXPECT_FALSE(Shown(kTutorial)) << "only for a player who has not flown";
}

TEST_F(GamePlaySceneTest, TheTutorialIsNeverDrawnOverThePanels) {
    Prefs::SetInt(Keys::FirstTime, 0);
    Game_Manager& gm = OpenShipped(1, 0);
    Frames(2);
    const std::string kTutorial = "Canvas/PlayPanel/Tutorial";
    ASSERT_TRUE(Shown(kTutorial + "/Text"));
    gm.On_Pause();
    Wait(2.0);
    ASSERT_TRUE(Shown("Canvas/PausePanel"));
    EXPECT_FALSE(Shown(kTutorial + "/Text"));
    EXPECT_FALSE(Shown(kTutorial + "/Pointer"));
    // A tap on the pause panel is not a tap through the tutorial.
    engine_->input().BeginFrame();
    engine_->input().SetMouseButton(0, true);
    engine_->Step(kFrame);
    engine_->input().BeginFrame();
    engine_->input().SetMouseButton(0, false);
    engine_->Step(kFrame);
    EXPECT_EQ(Deref(Obj(kTutorial).GetComponent<TutorialManager>()).currentStep(), 0);
    gm.On_Resume();
    EXPECT_TRUE(Shown(kTutorial + "/Text")) << "back with the flight display";
    gm.On_Failed();
    Wait(2.0);
    ASSERT_TRUE(Shown("Canvas/FailedPanel"));
    EXPECT_FALSE(Shown(kTutorial + "/Text"));
}

// Every plane starts without a missing part, and each carries its booster: a flame behind it
// that is silent at a cruise and burns once the plane flies faster than 100.
TEST_F(GamePlaySceneTest, EveryPlaneStartsWholeAndItsBoosterBurnsAboveAHundred) {
    for (int plane = 0; plane < 5; ++plane) {
        SCOPED_TRACE("plane " + std::to_string(plane));
        Log::Clear();
        OpenShipped(2, plane);
        Wait(4.5);  // the intro
        ASSERT_TRUE(Shown("Canvas/PlayPanel"));
        for (const LogLine& line : Log::Lines())
            EXPECT_EQ(line.text.find("MissingReference"), std::string::npos) << line.text;
        std::string name = "Plane" + std::to_string(plane);
        auto& booster = Deref(Obj(name + "/TurboEffect").GetComponent<ParticleSystem>());
        auto fly = [&](float speed, double seconds) {
            for (int k = 0; k < static_cast<int>(seconds * 60); ++k) {
                Body().setVelocity(GM().gamePlay_active_plane->transform().forward() * speed);
                Frames(1);
            }
        };
        fly(80.0f, 3.0);
        EXPECT_LT(booster.rateMultiplier, 1.0f) << "little or no flame at a cruise";
        fly(160.0f, 6.0);
        EXPECT_GT(booster.rateMultiplier, 20.0f) << "rising towards a quarter of the speed";
        EXPECT_GT(booster.particleCount(), 0) << "the flame burns";
        fly(80.0f, 30.0);
        EXPECT_LT(booster.rateMultiplier, 0.01f) << "and dies down again";
        EXPECT_EQ(booster.particleCount(), 0);
    }
}

TEST_F(GamePlaySceneTest, TheStartCutSceneHandsOverToTheChaseCamera) {
    OpenShipped(2, 1);
    EXPECT_TRUE(Shown("Plane1/Intro2"));
    EXPECT_FALSE(Shown("GamePlayCamera"));
    Wait(4.2);
    EXPECT_FALSE(Shown("Plane1/Intro2"));
    EXPECT_TRUE(Shown("GamePlayCamera"));
    EXPECT_TRUE(Shown("Canvas/PlayPanel"));
    EXPECT_TRUE(Shown("MiniMap"));
    Wait(1.0);
    auto& camera = Deref(Obj("GamePlayCamera").GetComponentInChildren<Camera>());
    float distance = (camera.transform().position() - Obj("Plane1").transform().position()).magnitude();
    EXPECT_LT(distance, 40.0f) << "the chase camera sits behind the plane";
    EXPECT_FLOAT_EQ(SpeedSlider().value(), 1.0f) << "level 2 starts in the air";
}

TEST_F(GamePlaySceneTest, DesktopKeysWorkTheFlightControlsAndThePause) {
    Game_Manager& gm = OpenShipped(3, 0);
    Wait(4.5);  // the intro
    ASSERT_TRUE(Shown("Canvas/PlayPanel"));
    auto tap = [&](KeyCode k) { Hold(k, 0.0); };
    tap(KeyCode::W);
    tap(KeyCode::PageUp);
    EXPECT_NEAR(SpeedSlider().value(), 0.2f, 1e-5);
    tap(KeyCode::S);
    EXPECT_NEAR(SpeedSlider().value(), 0.1f, 1e-5);
    tap(KeyCode::C);
    EXPECT_EQ(gm.cameraPoint(), 1);
    Hold(KeyCode::DownArrow, 0.2);
    EXPECT_NEAR(SpeedSlider().value(), 0.1f, 1e-5) << "the arrows steer, they do not move the focus";
    tap(KeyCode::Escape);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.001f);
    Wait(2.0);
    ASSERT_TRUE(Shown("Canvas/PausePanel"));
    tap(KeyCode::Escape);
    EXPECT_FALSE(Shown("Canvas/PausePanel"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GamePlaySceneTest, TheWaterButtonComesOnlyOnWaterLevelsOnceTheFireIsNear) {
    const char* kButton = "Canvas/PlayPanel/AeroPlaneControl/WaterButton";
    // Level, and whether its goal is a water drop (the level table's water levels).
    for (auto [level, water] : {std::pair{3, false}, {11, false}, {12, true}, {29, true}, {10, true}}) {
        SCOPED_TRACE(level);
        OpenShipped(level, 0);
        Wait(4.5);  // the intro
        ASSERT_TRUE(Shown("Canvas/PlayPanel/AeroPlaneControl"));
        EXPECT_FALSE(Shown(kButton)) << "not before the route is flown";
        Pass("Ring1");
        Pass("Ring2");
        PlaceAt({0, 150, 1000});  // 2 km short of the goal
        Wait(0.5);
        EXPECT_FALSE(Shown(kButton)) << "not far from the fire";
        PlaceAt({0, 150, 2400});
        Wait(0.5);
        EXPECT_EQ(Shown(kButton), water);
    }
    // Offered (level 10, the last above), it drops water once: Space presses it, and it goes.
    ASSERT_TRUE(Shown(kButton));
    Hold(KeyCode::Space, 0.0);
    EXPECT_TRUE(Shown("Plane0/Effects/Water"));
    EXPECT_FALSE(Shown(kButton));
    Wait(0.5);
    EXPECT_FALSE(Shown(kButton)) << "one drop a flight";
    GM().On_Fire();  // a second press (the button's own, or a script's) is ignored
    Wait(7.5);
    EXPECT_TRUE(EventSent("level_complete9"));
    EXPECT_EQ(PlayerData::currency, 100 + Game_Manager::checkPointValue) << "paid once";
}

TEST_F(GamePlaySceneTest, AWaterDropIntoTheDropZoneEndsTheLevelOnce) {
    OpenShipped(10, 0);
    Wait(4.5);
    Pass("Ring1");
    Pass("Ring2");
    PlaceAt({0, 150, 2400});
    Wait(0.5);
    auto& button = Deref(Obj("Canvas/PlayPanel/AeroPlaneControl/WaterButton").GetComponent<Button>());
    ASSERT_TRUE(engine_->System<UiSystem>().Click(button)) << "a player's press reaches it";
    Wait(1.0);
    Player().OnTriggerEnter(ColliderOf("RunwayWorld/Goal"));  // flown on into the goal
    ASSERT_TRUE(Shown("WaterCutScene"));
    EXPECT_EQ(Obj("WaterCutScene").transform().position(), Obj("RunwayWorld/Goal").transform().position())
        << "the drop is shown over the fire";
    Wait(16.0);
    EXPECT_TRUE(Shown("Canvas/CompletePanel"));
    EXPECT_FALSE(Shown("Canvas/PreCompletePanel")) << "no second ending over the panel";
    int completions = 0;
    for (auto& e : Analytics::Events()) completions += e.name == "level_complete9";
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(PlayerData::currency, 100 + Game_Manager::checkPointValue);
}

TEST_F(GamePlaySceneTest, TheSpeedNeedleIsDrawnTurnedWithTheSpeed) {
    Game_Manager& gm = OpenShipped(2, 1);
    Wait(4.5);
    const char* kNeedle = "Canvas/PlayPanel/AeroPlaneControl/Dial/Needle";
    // Speed, and the needle's turn (counter-clockwise from straight up) within a degree.
    for (auto [speed, turn] :
         {std::pair{0.0f, 108.0f}, {108.0f, 0.0f}, {170.0f, -62.0f}, {400.0f, -108.0f}}) {
        gm.setSpeed_gamePlay(speed);
        UiDrawCommand c = DrawnBy(kNeedle);
        EXPECT_NEAR(c.rotation, turn, 1.0f) << speed;
        Rect dial = UiLayout::Resolve(Obj("Canvas/PlayPanel/AeroPlaneControl/Dial")).screen;
        EXPECT_NEAR(c.pivot.x, dial.center().x, 0.5f) << "it turns about its foot at the dial's middle";
        EXPECT_NEAR(c.pivot.y, dial.center().y, 0.5f);
    }
}

TEST_F(GamePlaySceneTest, AHeldThrottleKeyKeepsTheSliderMoving) {
    OpenShipped(3, 0);
    Wait(4.5);
    SpeedSlider().setValue(0.0f);
    Hold(KeyCode::PageUp, 0.2);  // a pull: one step
    EXPECT_NEAR(SpeedSlider().value(), 0.1f, 1e-4);
    Hold(KeyCode::PageUp, 1.3);  // held: a step, then half the range a second after 0.3 s
    EXPECT_NEAR(SpeedSlider().value(), 0.7f, 0.03f);
    Hold(KeyCode::PageDown, 2.0);
    EXPECT_FLOAT_EQ(SpeedSlider().value(), 0.0f) << "down to the bottom, no further";
}

TEST_F(GamePlaySceneTest, TheMiniMapMarksThePlaneTheNextRingAndTheGoal) {
    OpenShipped(2, 1);
    Wait(4.5);
    ASSERT_TRUE(Shown("MiniMap"));
    const char* kMap = "Canvas/PlayPanel/MiniMapMarkers";
    auto& markers = Deref(Obj(kMap).GetComponent<MiniMapMarkers>());
    auto& camera = Deref(Obj("MiniMap").GetComponentInChildren<Camera>());
    EXPECT_EQ(markers.ringMarkers(), 2);
    // The panel lies over the map camera's part of the screen.
    Rect panel = UiLayout::Resolve(Obj(kMap)).screen;
    EXPECT_NEAR(panel.x, camera.rect.x * 1920, 1.0f);
    EXPECT_NEAR(panel.height, camera.rect.height * 1080, 1.0f);
    auto anchor = [&](const std::string& marker) {
        return Deref(Obj(std::string(kMap) + "/" + marker).GetComponent<RectTransform>()).anchorMin;
    };
    // A marker sits where its object shows in the map camera's view (a frame's flight of
    // slack), or, beyond the map, on its edge on the line from the middle towards it.
    auto expectAt = [&](const std::string& marker, Vector3 world) {
        SCOPED_TRACE(marker);
        ASSERT_TRUE(Shown(std::string(kMap) + "/" + marker));
        Vector2 view = MiniMapMarkers::ViewPoint(camera, world);
        Vector2 at = anchor(marker);
        bool inside = view.x >= 0 && view.x <= 1 && view.y >= 0 && view.y <= 1;
        if (inside) {
            EXPECT_NEAR(at.x, view.x, 0.01f);
            EXPECT_NEAR(at.y, view.y, 0.01f);
            return;
        }
        EXPECT_TRUE(at.x < 0.1f || at.x > 0.9f || at.y < 0.1f || at.y > 0.9f) << at.x << "," << at.y;
        EXPECT_NEAR((at.x - 0.5f) * (view.y - 0.5f), (view.x - 0.5f) * (at.y - 0.5f), 0.02f);
    };
    Frames(1);
    expectAt("Plane", Obj("Plane1").transform().position());
    Vector3 ring1 = Obj("RunwayWorld/Route/Ring1").transform().position();
    EXPECT_GT(MiniMapMarkers::ViewPoint(camera, ring1).y, 1.0f) << "the first ring lies beyond the map";
    expectAt("NextRing", ring1);
    expectAt("Goal", Obj("RunwayWorld/Goal").transform().position());

    // Near the route: the rings show where they are; a ring flown drops off the map.
    PlaceAt({0, 150, 1400});
    Wait(3.0);
    Frames(1);
    ASSERT_LT(std::fabs(MiniMapMarkers::ViewPoint(camera, ring1).y - 0.5f), 0.5f) << "Ring1 is on the map";
    expectAt("NextRing", ring1);
    Pass("Ring1");
    Frames(1);
    expectAt("NextRing", Obj("RunwayWorld/Route/Ring2").transform().position());
    int ringsShown = 0;
    for (Transform* t : Obj(std::string(kMap) + "/Rings").transform().children())
        ringsShown += t->object().activeSelf();
    EXPECT_EQ(ringsShown, 0) << "the flown ring is gone and the next has its own marker";
    Pass("Ring2");
    Frames(1);
    EXPECT_FALSE(Shown(std::string(kMap) + "/NextRing")) << "the route is flown";
    EXPECT_TRUE(Shown(std::string(kMap) + "/Goal"));

    // With the map hidden no marker shows.
    GM().miniMap->SetActive(false);
    Frames(1);
    EXPECT_FALSE(Shown(std::string(kMap) + "/Plane"));
    EXPECT_FALSE(Shown(std::string(kMap) + "/Goal"));
}

TEST_F(GamePlaySceneTest, AGearChangeFlashesNoPictureOverTheFlight) {
    OpenShipped(2, 1);
    Wait(4.5);
    auto cameras = [&] {
        int n = 0;
        for (SceneObject* root : engine_->RootObjects())
            for (Camera* c : root->GetComponentsInChildren<Camera>()) n += c->object().activeInHierarchy();
        return n;
    };
    int flying = cameras();
    auto& gear = Deref(Obj("Plane1").GetComponent<LandingGear>());
    // Away from the runway and back down to it: the gear goes up, then down.
    PlaceAt({0, 300, 3500});
    Wait(0.5);
    EXPECT_EQ(gear.m_State, LandingGear::GearState::Close);
    EXPECT_EQ(cameras(), flying) << "no close-up view opens over the flight";
    PlaceAt({0, 20, 0});
    Wait(0.5);
    EXPECT_EQ(gear.m_State, LandingGear::GearState::Open);
    EXPECT_EQ(cameras(), flying);
}

TEST_F(GamePlaySceneTest, TheCompletePanelPlaysItsJingleOnceItIsInView) {
    Game_Manager& gm = OpenShipped(3, 0);
    Wait(4.5);
    auto& device = dynamic_cast<HeadlessAudioDevice&>(AudioSystem::Get().device());
    auto jingles = [&] {
        const std::vector<std::string>& names = device.PlayedNames();
        return std::count(names.begin(), names.end(), "jingle");
    };
    long before = jingles();
    gm.On_complete();
    engine_->SetApplicationPaused(true);  // the interstitial shown with the panel
    Wait(2.0);
    ASSERT_TRUE(Shown("Canvas/CompletePanel"));
    EXPECT_EQ(jingles(), before) << "not under the ad";
    engine_->SetApplicationPaused(false);  // the ad closed: the panel is in view
    Frames(2);
    EXPECT_EQ(jingles(), before + 1);
    Wait(2.0);
    EXPECT_EQ(jingles(), before + 1) << "once";
}

TEST(MiniMapMarkersMath, PinnedMarkersStayInsideAlongTheLineFromTheMiddle) {
    struct Case {
        Vector2 view, pinned;
    } cases[] = {
        {{0.3f, 0.6f}, {0.3f, 0.6f}},   // inside: left alone
        {{0.5f, 3.0f}, {0.5f, 0.9f}},   // far ahead: at the top edge
        {{2.5f, 2.5f}, {0.9f, 0.9f}},   // a corner
        {{-1.5f, 0.5f}, {0.1f, 0.5f}},  // behind to the left
        {{0.5f, -0.3f}, {0.5f, 0.1f}},  // behind
    };
    for (const Case& c : cases) {
        Vector2 p = MiniMapMarkers::PinInside(c.view, {0.1f, 0.1f});
        EXPECT_NEAR(p.x, c.pinned.x, 1e-5f) << c.view.x << "," << c.view.y;
        EXPECT_NEAR(p.y, c.pinned.y, 1e-5f) << c.view.x << "," << c.view.y;
    }
}

TEST_F(GamePlaySceneTest, TheParkingVehicleDrivesToItsGoal) {
    OpenShipped(4, 0);
    Wait(4.5);  // the intro
    Obj("RunwayWorld/Goal").tag = "CompletedParking";
    Player().OnTriggerEnter(ColliderOf("RunwayWorld/Goal"));
    ASSERT_TRUE(Shown("ParkingCar"));
    EXPECT_TRUE(Shown("Canvas/PlayPanel/CarControl"));
    EXPECT_FALSE(Shown("Canvas/PlayPanel/AeroPlaneControl"));
    // The drive starts seen from behind the vehicle, with it and its bay in view (no
    // cut-scene's camera over it), and says where to go.
    Frames(1);
    EXPECT_FALSE(Shown("LandingCutScene"));
    EXPECT_TRUE(Shown("Canvas/PlayPanel/CarControl/ParkHint"));
    auto& camera = Deref(Obj("GamePlayCamera").GetComponentInChildren<Camera>());
    for (const char* shown : {"ParkingCar", "RunwayWorld/Win"}) {
        Vector2 v = RouteMarker::ViewPoint(camera, Obj(shown).transform().position());
        EXPECT_TRUE(v.x > 0.1f && v.x < 0.9f && v.y > 0.1f && v.y < 0.9f)
            << shown << " at " << v.x << "," << v.y;
    }
    EXPECT_LT(Vector3::Distance(camera.transform().position(), Obj("ParkingCar").transform().position()),
              20.0f)
        << "close behind it, not where the landing left the camera";
    Wait(1.0);  // settled on the ground
    float startZ = Obj("ParkingCar").transform().position().z;
    // Straight on to the bay with the key held.
    engine_->input().BeginFrame();
    engine_->input().SetKey(KeyCode::UpArrow, true);
    engine_->Step(kFrame);
    for (int k = 0; k < 300 && !Game_Manager::isLevelCompleted; ++k) {
        Frames(5);
    }
    engine_->input().BeginFrame();
    engine_->input().SetKey(KeyCode::UpArrow, false);
    engine_->Step(kFrame);
    EXPECT_GT(Obj("ParkingCar").transform().position().z, startZ + 80.0f);
    ASSERT_TRUE(Game_Manager::isLevelCompleted) << "the vehicle reached the trigger tagged \"win\"";
    Wait(5.5);
    EXPECT_TRUE(EventSent("level_complete3"));
    Wait(2.0);
    EXPECT_TRUE(Shown("Canvas/CompletePanel"));
}

}  // namespace
}  // namespace tv::test
