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
#include "simulator/GamePlayFixture.h"
#include "simulator/MiniMapMarkers.h"
#include "simulator/RouteMarker.h"
#include "simulator/TutorialManager.h"
#include "simulator/flight/LandingGear.h"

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
    void Pass(const std::string& ring) { Player().OnTriggerEnter(ColliderOf("RunwayWorld/" + ring)); }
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
    Vector3 ring1 = Obj("RunwayWorld/Ring1").transform().position();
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
    expectAt("NextRing", Obj("RunwayWorld/Ring2").transform().position());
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

TEST_F(GamePlaySceneTest, TheRouteMarkerAimsAtTheNextRingThenTheGoalAndInTheDriveTheBay) {
    OpenShipped(2, 1);
    const Transform& world = Obj("RunwayWorld").transform();
    struct Case {
        std::vector<const char*> flown;  // hidden before the choice
        bool parking;
        const char* expected;  // null: nothing to point to
    };
    const Case cases[] = {
        {{}, false, "Ring1"},
        {{"Ring1"}, false, "Ring2"},
        {{"Ring1", "Ring2"}, false, "Goal"},
        {{}, true, "Win"},
        {{"Ring1", "Ring2", "Goal"}, false, nullptr},
        {{"Win"}, true, nullptr},
    };
    for (const Case& c : cases) {
        for (const char* name : {"Ring1", "Ring2", "Goal", "Win"})
            Obj(std::string("RunwayWorld/") + name).SetActive(true);
        for (const char* name : c.flown) Obj(std::string("RunwayWorld/") + name).SetActive(false);
        SceneObject* next = RouteMarker::NextTarget(world, c.parking);
        EXPECT_EQ(next ? next->name : std::string("none"), c.expected ? c.expected : "none")
            << (c.parking ? "parking, " : "flying, ") << c.flown.size() << " flown";
    }
    for (const char* name : {"Ring1", "Ring2", "Goal", "Win"})
        Obj(std::string("RunwayWorld/") + name).SetActive(true);
    // Pinned inside its box along the line from the box's middle (100..300 x 100..200 here).
    const Rect box{100, 100, 200, 100};
    for (auto [point, pinned] : {std::pair{Vector2{150, 120}, Vector2{150, 120}},
                                 {Vector2{600, 150}, Vector2{300, 150}},
                                 {Vector2{200, -350}, Vector2{200, 100}},
                                 {Vector2{-300, 350}, Vector2{100, 190}}}) {
        Vector2 p = RouteMarker::PinInside(point, box);
        EXPECT_NEAR(p.x, pinned.x, 0.01f) << point.x << "," << point.y;
        EXPECT_NEAR(p.y, pinned.y, 0.01f) << point.x << "," << point.y;
    }
    for (auto [metres, text] :
         {std::pair{0.0f, "0 m"}, {846.0f, "850 m"}, {994.0f, "990 m"}, {1240.0f, "1.2 km"}})
        EXPECT_EQ(RouteMarker::DistanceText(metres), text) << metres;
}

TEST_F(GamePlaySceneTest, TheRouteMarkerShowsOnlyWhileTheWayOnIsOffScreen) {
    OpenShipped(2, 1);
    Wait(4.5);  // the intro
    const char* kMarker = "Canvas/PlayPanel/RouteMarker";
    auto& marker = Deref(Obj(kMarker).GetComponent<RouteMarker>());
    // Where the marker sits, in canvas units of the display, and the box it keeps to.
    auto at = [&] { return UiLayout::Resolve(Obj(kMarker)).canvasRect().center(); };
    Rect display = UiLayout::Resolve(Obj("Canvas/PlayPanel")).canvasRect();
    Rect box = marker.Box({0, 0, display.width, display.height});
    // Flying at the first ring: it is in view, so no marker.
    PlaceAt({0, 120, 600});
    Wait(1.0);
    EXPECT_EQ(marker.target(), nullptr) << "the ring ahead is in view";
    EXPECT_FALSE(Shown(std::string(kMarker) + "/Face"));
    // Past it, it lies behind: the marker shows low on the display, pointing back to it.
    PlaceAt({0, 120, 1900});
    Wait(1.0);
    ASSERT_EQ(marker.targetName(), "Ring1");
    EXPECT_TRUE(Shown(std::string(kMarker) + "/Face"));
    EXPECT_NEAR(at().y, box.y, 1.0f) << "turn back: the marker sits at the bottom of its box";
    EXPECT_NE(TextOf(std::string(kMarker) + "/Distance").find(" m"), std::string::npos);
    // Off to the side of the next ring: it sits on that side.
    Pass("Ring1");
    PlaceAt({-1500, 120, 2400});
    Wait(1.0);
    ASSERT_EQ(marker.targetName(), "Ring2");
    EXPECT_NEAR(at().x, box.x + box.width, 1.0f) << "the ring lies to the right";
    // Once the level has ended there is nothing to point to.
    Player().OnTriggerEnter(ColliderOf("RunwayWorld/Goal"));
    Frames(2);
    EXPECT_EQ(marker.target(), nullptr);
}

namespace layout {
struct Shape {
    int w, h;
};
constexpr Shape kShapes[] = {{1280, 720}, {2400, 1080}, {1024, 768}};

bool Overlap(const Rect& a, const Rect& b) {
    constexpr float kSlack = 1.0f;  // pixels: touching edges are not an overlap
    return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width && a.y + kSlack < b.y + b.height &&
           b.y + kSlack < a.y + a.height;
}
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.width <= outer.x + outer.width + 0.5f &&
           inner.y + inner.height <= outer.y + outer.height + 0.5f;
}
std::string Show(const Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height)) + ")";
}
// What a player presses on the flight display: buttons, the slider, toggles and the held
// arrow buttons.
std::vector<SceneObject*> Controls(SceneObject& root) {
    std::vector<SceneObject*> out;
    std::vector<SceneObject*> todo{&root};
    while (!todo.empty()) {
        SceneObject* o = todo.back();
        todo.pop_back();
        if (!o->activeInHierarchy()) continue;
        if (o->GetComponent<Selectable>() || o->GetComponent<PointerBinding>()) out.push_back(o);
        for (Transform* c : o->transform().children()) todo.push_back(&c->object());
    }
    return out;
}
}  // namespace layout

TEST_F(GamePlaySceneTest, TheDialogsAreCentredAndInsideTheScreenAtEveryWindowShape) {
    OpenShipped(3, 0);
    Wait(4.5);
    for (const char* panel : {"Canvas/PausePanel", "Canvas/FailedPanel", "Canvas/CompletePanel"}) {
        Obj(panel).SetActive(true);
        for (layout::Shape shape : layout::kShapes) {
            SCOPED_TRACE(std::string(panel) + " at " + std::to_string(shape.w) + "x" +
                         std::to_string(shape.h));
            Rect screen{0, 0, static_cast<float>(shape.w), static_cast<float>(shape.h)};
            Rect card = UiLayout::Resolve(Obj(std::string(panel) + "/Card"), shape.w, shape.h).screen;
            EXPECT_NEAR(card.center().x, screen.center().x, 1.0f) << layout::Show(card);
            EXPECT_NEAR(card.center().y, screen.center().y, 1.0f) << layout::Show(card);
            EXPECT_TRUE(layout::Inside(card, screen)) << layout::Show(card);
            for (SceneObject* control : layout::Controls(Obj(panel))) {
                Rect r = UiLayout::Resolve(*control, shape.w, shape.h).screen;
                EXPECT_TRUE(layout::Inside(r, card))
                    << control->name << " " << layout::Show(r) << " outside the card";
            }
        }
        Obj(panel).SetActive(false);
    }
}

TEST_F(GamePlaySceneTest, NothingOnTheFlightDisplayOverlapsAtEveryWindowShape) {
    Prefs::SetInt(Keys::FirstTime, 0);
    for (int level : {1, 3, 10}) {
        OpenShipped(level, 0);
        Wait(4.5);
        SceneObject& display = Obj("Canvas/PlayPanel");
        ASSERT_TRUE(display.activeInHierarchy());
        // Everything that can show at once: the water button and the hints too.
        for (const char* also : {"AeroPlaneControl/WaterButton", "AeroPlaneControl/SpeedHint",
                                 "AeroPlaneControl/SpeedDownHint", "AeroPlaneControl/Buttons/Left",
                                 "AeroPlaneControl/Buttons/Right", "AeroPlaneControl/Buttons/Up",
                                 "AeroPlaneControl/Buttons/Down", "AeroPlaneControl/Buttons/ChangeControl"})
            Obj(std::string("Canvas/PlayPanel/") + also).SetActive(true);
        std::vector<SceneObject*> items = layout::Controls(display);
        // The arrow pad's backdrop holds the arrows, and nothing else.
        SceneObject& pad = Obj("Canvas/PlayPanel/AeroPlaneControl/Buttons/Backdrop");
        items.push_back(&pad);
        for (const char* readOut :
             {"AeroPlaneControl/Dial", "AeroPlaneControl/Speed", "AeroPlaneControl/SliderText",
              "AeroPlaneControl/SpeedSlider/Label", "AeroPlaneControl/SpeedHint",
              "AeroPlaneControl/SpeedDownHint", "MiniMapMarkers", "LevelCaption", "Description"})
            items.push_back(&Obj(std::string("Canvas/PlayPanel/") + readOut));
        for (layout::Shape shape : layout::kShapes) {
            SCOPED_TRACE("level " + std::to_string(level) + " at " + std::to_string(shape.w) + "x" +
                         std::to_string(shape.h));
            Rect screen{0, 0, static_cast<float>(shape.w), static_cast<float>(shape.h)};
            std::vector<Rect> rects;
            for (SceneObject* o : items) rects.push_back(UiLayout::Resolve(*o, shape.w, shape.h).screen);
            // Wherever the route marker goes in its box, it covers none of them.
            auto& marker = Deref(Obj("Canvas/PlayPanel/RouteMarker").GetComponent<RouteMarker>());
            float scale = UiLayout::ReferenceScale(shape.w, shape.h);
            Rect box = marker.Box({0, 0, shape.w / scale, shape.h / scale});
            const float reach = 90.0f;  // the disc with its tip, canvas units from its middle
            for (int k = 0; k <= 40; ++k) {
                float t = static_cast<float>(k) / 40.0f;
                for (Vector2 c : {Vector2{box.x + box.width * t, box.y},
                                  Vector2{box.x + box.width * t, box.y + box.height},
                                  Vector2{box.x, box.y + box.height * t},
                                  Vector2{box.x + box.width, box.y + box.height * t}}) {
                    Rect m{(c.x - reach) * scale, (c.y - reach) * scale, 2 * reach * scale,
                           2 * reach * scale};
                    for (size_t a = 0; a < items.size(); ++a) {
                        std::string_view name = items[a]->name;
                        if (name == "Description" || name == "LevelCaption") continue;  // read around it
                        EXPECT_FALSE(layout::Overlap(m, rects[a]))
                            << "the route marker at " << layout::Show(m) << " covers " << name << " "
                            << layout::Show(rects[a]);
                    }
                }
            }
            for (size_t a = 0; a < items.size(); ++a) {
                EXPECT_TRUE(layout::Inside(rects[a], screen))
                    << items[a]->name << " " << layout::Show(rects[a]);
                for (size_t b = a + 1; b < items.size(); ++b) {
                    if (items[a]->transform().IsChildOf(items[b]->transform()) ||
                        items[b]->transform().IsChildOf(items[a]->transform()))
                        continue;
                    bool arrowOnPad = (items[a] == &pad || items[b] == &pad) &&
                                      items[a]->transform().parent() == items[b]->transform().parent() &&
                                      std::string_view(items[a] == &pad ? items[b]->name : items[a]->name) !=
                                          "ChangeControl";
                    if (arrowOnPad) continue;
                    EXPECT_FALSE(layout::Overlap(rects[a], rects[b]))
                        << items[a]->name << " " << layout::Show(rects[a]) << " overlaps " << items[b]->name
                        << " " << layout::Show(rects[b]);
                }
            }
        }
    }
}

TEST_F(GamePlaySceneTest, TheTutorialPointerNeverSitsOnAControl) {
    Prefs::SetInt(Keys::FirstTime, 0);
    OpenShipped(1, 0);
    Frames(2);
    const std::string kTutorial = "Canvas/PlayPanel/Tutorial";
    auto& tutorial = Deref(Obj(kTutorial).GetComponent<TutorialManager>());
    SceneObject& pointer = Obj(kTutorial + "/Pointer");
    // The arrow and speed hints and the steering buttons may show beside it.
    for (const char* also :
         {"AeroPlaneControl/Buttons/Left", "AeroPlaneControl/Buttons/Right", "AeroPlaneControl/Buttons/Up",
          "AeroPlaneControl/Buttons/Down", "AeroPlaneControl/WaterButton"})
        Obj(std::string("Canvas/PlayPanel/") + also).SetActive(true);
    for (int step = 0; step < 3; ++step) {
        ASSERT_EQ(tutorial.currentStep(), step);
        for (layout::Shape shape : layout::kShapes) {
            SCOPED_TRACE("step " + std::to_string(step) + " at " + std::to_string(shape.w) + "x" +
                         std::to_string(shape.h));
            // At its largest: the pulse swells it by 15 %.
            Rect p = UiLayout::Resolve(pointer, shape.w, shape.h).screen;
            Vector3 scale = pointer.transform().localScale();
            float grow = 1.15f / std::max(scale.x, 0.01f);
            Vector2 c = p.center();
            p = {c.x - p.width * grow / 2, c.y - p.height * grow / 2, p.width * grow, p.height * grow};
            for (SceneObject* control : layout::Controls(Obj("Canvas/PlayPanel"))) {
                Rect r = UiLayout::Resolve(*control, shape.w, shape.h).screen;
                EXPECT_FALSE(layout::Overlap(p, r)) << "on " << control->name << " " << layout::Show(r);
            }
        }
        tutorial.Next();
    }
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
