/*
 * Drives the player's trigger and collision handlers through a small test world and checks what
 * follows on screen, in the static game counters and in the events sent. A test opens a level with
 * a plane, hands the player a contact through Enter or Crash, then lets time run with Wait or
 * Frames before looking again. The waits stop just short of a delay and then just past it, so
 * changing a delay in the game means changing the sums here. Where the scene lacks a trigger of
 * the wanted kind, a test retags a ring or the goal before entering it.
 */
#include <gtest/gtest.h>

#include "platform/Scripting.h"
#include "platform/physics/Collision.h"
#include "platform/view/View.h"
#include "simulator/Carplayermanager.h"
#include "simulator/GamePlayFixture.h"
#include "simulator/helping_function_myScript.h"

namespace tv::test {
namespace {

class PlayerManagerTest : public GamePlayFixture {
  protected:
    // Calls the collision handler directly with the hurdle's collider, so the plane need not fly
    // there and no physics step has to run first.
    void Crash() {
        Collision hit(ColliderOf("TinyWorld/Hurdle"), Vector3{0, 0, -40}, {});
        Player().OnCollisionEnter(hit);
    }
    // Counts only root objects with exactly this name; a wreck parented to something else or
    // renamed would be missed.
    int Wrecks() {
        int n = 0;
        for (SceneObject* o : engine_->RootObjects())
            if (o->name == "Wreck (Clone)") ++n;
        return n;
    }
};

// The praise is not known in advance, so the word on screen is looked up in kPraise and the figure
// and counter are checked against that row. Two rows sharing a word but not a bonus would fail
// here, as each matching row is compared.
TEST_F(PlayerManagerTest, ACheckpointDrawsAPraiseAndAddsItsBonus) {
    Open(2, 0);
    Enter("Route/Ring1");
    EXPECT_FALSE(Shown("TinyWorld/Route/Ring1")) << "the ring is used up";
    std::string word = TextOf("Canvas/PlayPanel/Joy0"), figure = TextOf("Canvas/PlayPanel/Joy1");
    bool known = false;
    for (const Praise& p : PlayerManager::kPraise)
        if (word == p.word) {
            // Without this flag a word absent from the table would skip the checks in the loop and
            // pass unnoticed.
            known = true;
            EXPECT_EQ(figure, "+" + std::to_string(p.bonus));
            EXPECT_EQ(Game_Manager::checkPointValue, p.bonus);
        }
    EXPECT_TRUE(known) << word;
    EXPECT_TRUE(On("Canvas/PlayPanel/Joy0"));
    EXPECT_TRUE(On("Canvas/PlayPanel/Joy1"));
    Wait(1.1);
    EXPECT_FALSE(On("Canvas/PlayPanel/Joy0"));
    EXPECT_FALSE(On("Canvas/PlayPanel/Joy1"));
    EXPECT_FALSE(Player().praiseShown());
}

// The second ring comes 0.5 s into the first praise. It is spent like any other, but its bonus is
// lost.
TEST_F(PlayerManagerTest, TheSecondOfTwoQuickCheckpointsAddsNothing) {
    Open(2, 0);
    Enter("Route/Ring1");
    int first = Game_Manager::checkPointValue;
    Wait(0.5);
    Enter("Route/Ring2");
    EXPECT_EQ(Game_Manager::checkPointValue, first);
    EXPECT_FALSE(Shown("TinyWorld/Route/Ring2")) << "still used up";
    // This is 1.1 s after the first ring but only 0.6 s after the second, so an empty line shows
    // that the second did not restart the clock.
    Wait(0.6);
    EXPECT_FALSE(On("Canvas/PlayPanel/Joy0")) << "cleared 1 s after the first";
}

TEST_F(PlayerManagerTest, ACoinDuringAPraiseReplacesTheWordButNotTheFigure) {
    Open(2, 0);
    Enter("Route/Ring1");
    std::string figure = TextOf("Canvas/PlayPanel/Joy1");
    Wait(0.5);
    Enter("Coin1");
    EXPECT_EQ(TextOf("Canvas/PlayPanel/Joy0"), "+5");
    EXPECT_EQ(TextOf("Canvas/PlayPanel/Joy1"), figure);
    EXPECT_EQ(Game_Manager::coinsValue, 5);
    // The coin is looked up a frame later, once its destruction has taken effect.
    Frames(1);
    EXPECT_EQ(engine_->FindByPath("TinyWorld/Coin1"), nullptr) << "the coin is destroyed";
    // Just over 1.05 s after the ring and less than 0.6 s after the coin: the coin's word gets no
    // full second of its own.
    Wait(0.55);
    EXPECT_FALSE(On("Canvas/PlayPanel/Joy0")) << "both go when the checkpoint's praise ends";
    EXPECT_FALSE(On("Canvas/PlayPanel/Joy1"));
}

// One ring plays three hint triggers in turn by changing its tag before each entry.
TEST_F(PlayerManagerTest, HintTriggersOfTheFirstLevel) {
    Open(1, 0);
    SceneObject& trigger = Obj("TinyWorld/Route/Ring1");
    trigger.tag = "Tutorial";
    Enter("Route/Ring1");
    EXPECT_FALSE(Shown("Canvas/PlayPanel/Buttons/SliderAnim"));
    EXPECT_TRUE(Shown("Canvas/PlayPanel/Buttons/ArrowAnim"));
    EXPECT_TRUE(Shown("Canvas/PlayPanel/Buttons/Bg"));
    EXPECT_TRUE(Shown("Canvas/PlayPanel/Buttons/Up"));
    EXPECT_FALSE(Shown("Canvas/PlayPanel/Buttons/Down"));
    Wait(4.1);
    EXPECT_FALSE(Shown("Canvas/PlayPanel/Buttons/ArrowAnim"));
    EXPECT_TRUE(Shown("Canvas/PlayPanel/Buttons/Down"));

    // The hold is read from static flags: Low is set and uppress cleared at once, and by 3.1 s
    // both have swapped back.
    trigger.tag = "UpAeroplane";
    Enter("Route/Ring1");
    EXPECT_TRUE(AeroplaneUserControl4Axis::Low) << "the down button is held for the player";
    EXPECT_FALSE(AeroplaneUserControl4Axis::uppress);
    Wait(3.1);
    EXPECT_FALSE(AeroplaneUserControl4Axis::Low);
    EXPECT_TRUE(AeroplaneUserControl4Axis::uppress);

    trigger.tag = "SpeedDown";
    Enter("Route/Ring1");
    EXPECT_TRUE(Shown("Canvas/PlayPanel/SpeedDownHint"));
}

TEST_F(PlayerManagerTest, TheGoalEndsTheFlightWithTheCompletionCamera) {
    Open(3, 0);
    GM().CutSceneDeActive();
    // Switched on beforehand, so that finding it hidden later proves the goal hid it.
    Obj("Canvas/PlayPanel/SpeedDownHint").SetActive(true);
    Enter("Goal");
    EXPECT_TRUE(Player().isCompleted());
    EXPECT_TRUE(Game_Manager::isLevelCompleted);
    EXPECT_FALSE(Shown("Canvas/PlayPanel"));
    EXPECT_FALSE(Shown("Canvas/MiniMap"));
    EXPECT_FALSE(Shown("TinyWorld/Goal"));
    EXPECT_FALSE(Shown("Canvas/PlayPanel/SpeedDownHint"));
    EXPECT_TRUE(Shown("Plane0/CompleteFx"));
    SceneObject& cam = Obj("completeCameraObj");
    auto* camera = cam.GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 80000.0f);
    EXPECT_NEAR(camera->backgroundColor.r, 0.619f, 1e-6);
    // The height is measured from point A of the plane. The whole-number check below is exact, so
    // the scene's heights must subtract without a rounding error.
    float above =
        cam.transform().position().y - Obj("Plane0/completeCameraPoints/A").transform().position().y;
    EXPECT_GE(above, 10.0f);
    EXPECT_LE(above, 39.0f);
    EXPECT_EQ(above, std::floor(above)) << "a whole number of units up";
    // The camera gets two frames to turn; a dot product above 0.999 means it points within about
    // 2.6 degrees of the plane.
    Frames(2);
    Vector3 toPlayer = (Obj("Plane0").transform().position() - cam.transform().position()).normalized();
    EXPECT_GT(Vector3::Dot(cam.transform().forward(), toPlayer), 0.999f) << "it looks at the player";
}

TEST_F(PlayerManagerTest, TheCompletionSceneDependsOnLevelAndPlane) {
    struct Case {
        int level, plane;
        const char* shown;  // null: the completion camera
    };
    // Level 6 is listed twice because the plane decides there: plane 0 gets the completion camera,
    // plane 1 the landing scene.
    for (Case c : {Case{6, 0, nullptr}, Case{6, 1, "LandingCutScene"}, Case{7, 2, "LandingCutScene"},
                   Case{4, 0, "LandingCutScene"}, Case{20, 3, "LandingCutScene"},
                   Case{10, 0, "WaterCutScene"}, Case{29, 4, "WaterCutScene"}, Case{3, 1, nullptr}}) {
        Open(c.level, c.plane);
        Player().completeLevel();
        // The Camera component is what tells the cases apart, not whether the object exists.
        bool camera = Obj("completeCameraObj").GetComponent<Camera>() != nullptr;
        EXPECT_EQ(camera, c.shown == nullptr) << "level " << c.level << " plane " << c.plane;
        // Both scenes are checked in every case, so showing the wrong one, or both, fails.
        for (const char* cut : {"LandingCutScene", "WaterCutScene"})
            EXPECT_EQ(Shown(cut), c.shown && std::string(cut) == c.shown)
                << "level " << c.level << ": " << cut;
    }
}

TEST_F(PlayerManagerTest, AHurdleWrecksThePlaneOnceAndFailsTheLevel) {
    Open(2, 0);
    Crash();
    EXPECT_TRUE(Player().isDead());
    EXPECT_EQ(Wrecks(), 1);
    EXPECT_FALSE(Obj("Plane0").activeSelf());
    // Event names count levels from zero: level 2 sends level_fail1.
    EXPECT_TRUE(EventSent("level_fail1"));
    // The crash switched the plane off. It is switched on again so that the second crash is
    // ignored because the player is dead, not because the object is inactive.
    Obj("Plane0").SetActive(true);
    Crash();
    EXPECT_EQ(Wrecks(), 1) << "a second crash is not handled";
}

TEST_F(PlayerManagerTest, ACrashAfterTheGoalFailsNothing) {
    Open(2, 0);
    Enter("Goal");
    Crash();
    EXPECT_FALSE(Player().isDead());
    EXPECT_EQ(Wrecks(), 0);
    EXPECT_FALSE(EventSent("level_fail1"));
    Enter("Goal");
    int cameras = 0;
    // The comparison adds 1 for each match, so a second camera would make the sum 2.
    for (SceneObject* o : engine_->RootObjects()) cameras += o->name == "completeCameraObj";
    EXPECT_EQ(cameras, 1) << "a second goal is not handled";
}

// The water drop completes the level 3 s after the press; a crash before that fails it, and a
// failed level neither pays nor records a completion when the drop's time comes.
TEST_F(PlayerManagerTest, ACrashSoonAfterTheWaterDropFailsTheLevelAndCompletesNothing) {
    // Just after the press, midway, and 0.05 s before the 3 s are up.
    for (double crashAfter : {0.1, 1.5, 2.95}) {
        SCOPED_TRACE("crash " + std::to_string(crashAfter) + " s after the drop");
        // The passes share saved progress, money and sent events, so each one sets them afresh.
        Prefs::SetInt(Keys::LevelComplete, 10);
        PlayerData::currency = 0;
        Analytics::Reset();
        Game_Manager& gm = Open(10, 1);
        gm.CutSceneDeActive();
        gm.On_Fire();
        Wait(crashAfter);
        Crash();
        ASSERT_TRUE(Player().isDead());
        Wait(12.0);
        EXPECT_TRUE(Shown("Canvas/Failed"));
        EXPECT_FALSE(Shown("Canvas/PreComplete"));
        EXPECT_FALSE(Shown("Canvas/Complete"));
        EXPECT_EQ(PlayerData::currency, 0) << "nothing is paid";
        EXPECT_EQ(Prefs::GetInt(Keys::LevelComplete), 10) << "the level is not recorded as complete";
        EXPECT_TRUE(EventSent("level_fail9"));
        EXPECT_FALSE(EventSent("level_complete9"));
        gm.On_Fire();  // the button of a wrecked plane drops nothing
        Wait(8.0);
        EXPECT_FALSE(Shown("Canvas/Complete"));
    }
}

TEST_F(PlayerManagerTest, TheParkingTriggerHandsOverToTheVehicle) {
    Open(4, 0);
    GM().CutSceneDeActive();
    SceneObject& trigger = Obj("TinyWorld/Goal");
    // The tag alone turns the goal into the parking trigger, so it must be set before entering.
    trigger.tag = "CompletedParking";
    Enter("Goal");
    EXPECT_FALSE(Shown("Canvas/AeroControl"));
    EXPECT_TRUE(Shown("Canvas/CarControl"));
    EXPECT_FALSE(Shown("Canvas/MiniMap"));
    EXPECT_TRUE(Shown("Canvas/PlayPanel"));
    EXPECT_FALSE(Shown("LandingCutScene")) << "the drive is seen from behind the vehicle at once";
    EXPECT_TRUE(Shown("Car"));
    EXPECT_FALSE(Shown("Plane0"));
    EXPECT_EQ(Obj("Car").transform().position(), Obj("ParkingSpot").transform().position());
    EXPECT_EQ(Deref(Player().cam.get()).Target(), &Obj("Car").transform());
}

TEST_F(PlayerManagerTest, APlacedPlaneMeetsWhatItIsPutIn) {
    // The scripted-run step "place": the physics reports the ring as if the plane flew in.
    Open(2, 0);
    const Scripting::Verb* place = Scripting::FindVerb("place");
    ASSERT_NE(place, nullptr);
    std::string error;
    ASSERT_TRUE((*place)(
        Json{{"object", "PlayerManager"}, {"at", "TinyWorld/Route/Ring1"}, {"rotation", {0, 0, 0}}}, error))
        << error;
    // The plane is left at rest, so what it meets next comes from where it was put, not from
    // flying on.
    EXPECT_EQ(Body().velocity(), Vector3::zero());
    Frames(3);
    EXPECT_GT(Game_Manager::checkPointValue, 0);
    EXPECT_FALSE(Shown("TinyWorld/Route/Ring1"));

    // The place can be given as an object's path, as above, or as three coordinates.
    ASSERT_TRUE((*place)(Json{{"object", "Plane0"}, {"at", {0, 200, 1400}}}, error)) << error;
    Frames(3);
    EXPECT_TRUE(Player().isCompleted()) << "the goal at that point";

    // An unknown object, an unknown path, two coordinates instead of three, and no place at all.
    // The error is cleared each time so that an earlier message cannot satisfy the check.
    for (Json bad :
         {Json{{"object", "Nobody"}, {"at", {0, 0, 0}}}, Json{{"object", "Plane0"}, {"at", "Nowhere"}},
          Json{{"object", "Plane0"}, {"at", {0, 0}}}, Json{{"object", "Plane0"}}}) {
        error.clear();
        EXPECT_FALSE((*place)(bad, error)) << bad.dump();
        EXPECT_NE(error.find("place"), std::string::npos) << error;
    }
}

// ---- the completion timing and the parking drive ----

TEST_F(PlayerManagerTest, CompletionWaitsTwoOrSixSecondsThenFourMore) {
    // For level 3 the checks fall at about 1.9, 2.1, 5.9 and 6.1 s, on either side of 2 and of 2 +
    // 4; for levels 4 and 6 they fall at 5.9, 6.1, 9.9 and 10.1 s.
    for (auto [level, wait] : {std::pair{3, 2.0}, {4, 6.0}, {6, 6.0}}) {
        Open(level, 0);
        Player().completeLevel();
        Frames(1);
        EXPECT_FLOAT_EQ(Obj("completeCameraObj").GetComponent<helping_function_myScript>()->completionWait(),
                        static_cast<float>(wait));
        Wait(wait - 0.1);
        EXPECT_FALSE(Shown("Canvas/PreComplete")) << "level " << level;
        Wait(0.2);
        EXPECT_TRUE(Shown("Canvas/PreComplete")) << "level " << level;
        Wait(3.8);
        EXPECT_FALSE(Shown("Canvas/AdLoading")) << "level " << level;
        Wait(0.2);
        EXPECT_TRUE(Shown("Canvas/AdLoading")) << "On_complete ran, level " << level;
        Wait(0.2);
        EXPECT_EQ(engine_->FindByPath("completeCameraObj"), nullptr) << "it removes itself";
    }
}

TEST_F(PlayerManagerTest, TheParkingDriveShowsItsCutSceneAndEndsAtWin) {
    Open(4, 0);
    Obj("TinyWorld/Goal").tag = "CompletedParking";
    Enter("Goal");
    Wait(5.9);
    EXPECT_FALSE(Shown("CarCutScene"));
    Wait(0.2);
    EXPECT_TRUE(Shown("CarCutScene")) << "6 s after the vehicle is shown";

    Obj("TinyWorld/Route/Ring1").tag = "win";
    // The contact goes straight to the vehicle's own handler, so nothing has to be driven to the
    // ring.
    Deref(Obj("Car").GetComponent<Carplayermanager>()).OnTriggerEnter(ColliderOf("TinyWorld/Route/Ring1"));
    EXPECT_TRUE(Game_Manager::isLevelCompleted);
    EXPECT_FALSE(Shown("TinyWorld/Route/Ring1"));
    EXPECT_TRUE(Obj("Car").GetComponent<Rigidbody>()->isKinematic);
    // After a win the panel comes between 0.9 and 1.1 s. By 5.1 s the completion event has been
    // sent with the vehicle still in view, and by 6.1 s the vehicle is hidden.
    Wait(0.9);
    EXPECT_FALSE(Shown("Canvas/PreComplete"));
    Wait(0.2);
    EXPECT_TRUE(Shown("Canvas/PreComplete"));
    Wait(4.0);
    EXPECT_TRUE(EventSent("level_complete3"));
    EXPECT_TRUE(Shown("Car"));
    Wait(1.0);
    EXPECT_FALSE(Shown("Car"));
}

}  // namespace
}  // namespace tv::test
