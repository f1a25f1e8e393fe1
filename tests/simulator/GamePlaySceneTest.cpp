// The level scene as shipped, with the stand-in world of fixtures/ for every level: it
// loads cleanly, its cut-scenes hand over to flight, the first-flight tutorial runs, and
// the parking vehicle drives to its goal.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/view/View.h"
#include "simulator/CarDriver.h"
#include "simulator/GamePlayFixture.h"
#include "simulator/MiniMapMarkers.h"
#include "simulator/TutorialManager.h"

namespace tv::test {
namespace {

Json ShippedScene() {
    std::ifstream in(Assets::Folder() + "/scenes/Game_Play.json");
    Json scene = Json::parse(in);
    for (auto& o : scene["objects"])
        if (o.value("name", "") == "GameManager") {
            Json& gm = o["components"][0];
            gm["worldFolder"] = FixtureWorldFolder();
            for (auto& level : gm["levels"]) level = "RunwayWorld";
        }
    return scene;
}

class GamePlaySceneTest : public GamePlayFixture {
  protected:
    Game_Manager& OpenShipped(int level, int plane) {
        Game_Manager& gm = Open(level, plane, ShippedScene());
        for (const LogLine& line : Log::Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
        return gm;
    }
    // Moves the plane as if it had flown there (at rest, level, facing the route).
    void PlaceAt(Vector3 at) {
        Transform& t = GM().gamePlay_active_plane->transform();
        t.setPosition(at);
        t.setRotation(Quaternion::identity());
        Body().setPosition(at);
        Body().setRotation(Quaternion::identity());
        Body().setVelocity(Vector3::zero());
    }
    // Passes a ring of the stand-in world as the physics would report it.
    void Pass(const std::string& ring) { Player().OnTriggerEnter(ColliderOf("RunwayWorld/Route/" + ring)); }
    // The command an interface image adds to the frame's drawing.
    UiDrawCommand DrawnBy(const std::string& path) {
        UiDrawList list;
        Deref(Obj(path).GetComponent<Image>()).Draw(list, UiLayout::Resolve(Obj(path)), Color::white());
        EXPECT_EQ(list.size(), 1u) << path;
        return list.empty() ? UiDrawCommand{} : list.commands[0];
    }
    void Hold(KeyCode key, double seconds) {
        engine_->input().BeginFrame();
        engine_->input().SetKey(key, true);
        engine_->Step(kFrame);
        Wait(seconds);
        engine_->input().BeginFrame();
        engine_->input().SetKey(key, false);
        engine_->Step(kFrame);
    }
};

TEST_F(GamePlaySceneTest, TheFirstFlightStartsOnTheRunwayWithItsTutorial) {
    Prefs::SetInt(Keys::FirstTime, 0);
    OpenShipped(1, 0);
    Frames(2);
    EXPECT_TRUE(Shown("RunwayWorld/runway"));
    EXPECT_TRUE(Shown("Plane0"));
    EXPECT_NEAR(Obj("Plane0").transform().position().z, -300.0f, 1.0f);
    EXPECT_TRUE(Shown("Canvas/PlayPanel"));
    ASSERT_TRUE(Shown("Canvas/Tutorial"));
    EXPECT_FALSE(Shown("Canvas/PlayPanel/CameraButton")) << "revealed one step at a time";
    auto& tutorial = Deref(Obj("Canvas/Tutorial").GetComponent<TutorialManager>());
    for (int step = 0; step < 3; ++step) tutorial.Next();
    EXPECT_FALSE(tutorial.enabled());
    EXPECT_TRUE(Shown("Canvas/PlayPanel/CameraButton"));
    EXPECT_TRUE(Shown("Canvas/PlayPanel/PauseButton"));
    EXPECT_EQ(Prefs::GetInt(Keys::FirstTime), 1);

    OpenShipped(1, 0);
    EXPECT_FALSE(Shown("Canvas/Tutorial")) << "only for a player who has not flown";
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

TEST_F(GamePlaySceneTest, TheWheelsCloseUpIsShortEveryTime) {
    OpenShipped(2, 1);
    Wait(4.5);
    SceneObject& closeUp = Obj("Plane1/TyreCamera");
    for (int change = 0; change < 2; ++change) {
        closeUp.SetActive(true);  // a gear change shows it
        Wait(2.3);
        EXPECT_TRUE(closeUp.activeSelf()) << change;
        Wait(0.4);
        EXPECT_FALSE(closeUp.activeSelf()) << "gone 2.5 s after gear change " << change;
    }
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
