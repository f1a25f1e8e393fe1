// The level scene as shipped, with the stand-in world of fixtures/ for every level: it
// loads cleanly, its cut-scenes hand over to flight, the first-flight tutorial runs, and
// the parking vehicle drives to its goal.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/view/View.h"
#include "simulator/CarDriver.h"
#include "simulator/GamePlayFixture.h"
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
