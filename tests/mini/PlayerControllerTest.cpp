// The aircraft: flight before and after the run goes live, the press, gravity and the
// altitude band (the floor and ceiling levelling), bird strikes and death, pickups,
// the gun's cooling, crashes and the finish.

#include <cmath>

#include "MiniFixture.h"
#include "platform/device/Vibration.h"

namespace tv {
namespace {

// The helpers read and write the aircraft's transform directly, so a test can set up any attitude
// or height without flying there. Steering and gravity act only once the run is live, so tests
// that need them call Live() first.
class PlayerControllerTest : public MiniFixture {
  protected:
    // Starts a run of plane 0 (health 10, 3 bombs, shootRate 0.3, speed 400) and waits until live.
    PlayerController& Live() {
        Build();
        Frames(1);
        gc().StartToPlayGame();
        // The run is not yet live 0.8 s after the start, as the first test shows, but it is after
        // 1.1 s. A shorter wait would leave the aircraft flying straight and ignoring presses.
        Wait(1.1);
        EXPECT_TRUE(gc().GameRun);
        return plane();
    }
    // Angles read back in the range 0 to 360, so a nose slightly below level reads just under 360:
    // 0.6 degrees down is 359.4, not -0.6. Comparisons with level have to allow for the jump.
    float Nose() { return plane().transform().localEulerAngles().z; }
    void SetNose(float degrees) { plane().transform().setRotation(Quaternion::Euler(0, 0, degrees)); }
    void Put(Vector2 at) { plane().transform().setPosition({at.x, at.y, 0}); }
    // Something the aircraft meets in the next frames: just ahead of its nose.
    SceneObject* Ahead(const std::string& name, const std::string& tag, float dx = 40) {
        // The place is worked out from where the aircraft is now, so call this after any Put() and
        // just before stepping the frames in which the two should meet.
        Vector3 p = plane().transform().position();
        return Place(name, tag, {p.x + dx, p.y});
    }
};

TEST_F(PlayerControllerTest, BeforeTheRunIsLiveTheAircraftFliesStraightAndIgnoresPresses) {
    Build();
    Frames(5);
    EXPECT_EQ(plane().transform().position(), (Vector3{0, 0, 0}));
    gc().StartToPlayGame();
    HoldSpace(true);
    // Forty frames of 0.02 s make 0.8 s, short of the moment the run goes live. At speed 400 that
    // is 320 units forward.
    for (int i = 0; i < 40; ++i) {
        engine().Step(kFrame);  // the key stays held
    }
    HoldSpace(false);
    EXPECT_NEAR(plane().transform().position().x, 400 * 0.8f, 1);
    EXPECT_NEAR(plane().transform().position().y, 0, 1e-3f);
    EXPECT_FLOAT_EQ(Nose(), 0) << "no steering and no gravity yet";
    EXPECT_TRUE(plane().GetComponent<Rigidbody2D>()->isKinematic());
    EXPECT_TRUE(plane().GetComponent<PolygonCollider2D>()->isTrigger);
}

TEST_F(PlayerControllerTest, APressAtLevelWaitsForGravityFirstThenLiftsTheNoseUpTo70Degrees) {
    Live();
    SetNose(0);
    HoldSpace(true);
    engine().Step(kFrame);
    // Gravity turns the nose 30 degrees a second, which is 0.6 in a frame of 0.02 s, so level
    // becomes 359.4.
    EXPECT_NEAR(Nose(), 360 - 30 * kFrame, 1e-3f) << "at exactly 0 the press does not turn it";
    engine().Step(kFrame);
    // Now the nose is off exact level and the press counts: 120 up less 30 down is 90 degrees a
    // second, or 1.8 a frame. From 359.4 that passes through 360 to 1.2, hence the subtraction.
    EXPECT_NEAR(Nose(), 360 - 30 * kFrame + (120 - 30) * kFrame - 360, 1e-3f);

    SetNose(80);
    engine().Step(kFrame);
    EXPECT_NEAR(Nose(), 80 - 30 * kFrame, 1e-3f) << "above 70 the press does nothing more";
    // Pointing backwards is beyond the climb limit as well, so only gravity acts: 200 becomes
    // 199.4.
    SetNose(200);
    engine().Step(kFrame);
    EXPECT_NEAR(Nose(), 200 - 30 * kFrame, 1e-3f);
    HoldSpace(false);
    EXPECT_FALSE(gc().handTutorial->activeSelf()) << "the first press hid the hint";
}

TEST_F(PlayerControllerTest, AtTheFloorAndTheCeilingTheAircraftIsLevelledAndNudgedBack) {
    struct Case {
        const char* where;
        float y, nose, expected;
        bool hint;
    };
    // At the floor the nose ends at 0.6 whether it came in at 320 or at 40, because it is set
    // level first and then nudged one frame's turn upwards. The ceiling mirrors this with 359.4.
    // Inside the band the old angle is kept and only gravity's 0.6 comes off, giving 39.4.
    const Case cases[] = {
        {"floor, nose down", -400, 320, 30 * 0.02f, true},
        {"floor, nose up", -330, 40, 30 * 0.02f, true},
        {"ceiling, nose up", 500, 40, 360 - 30 * 0.02f, false},
        {"inside the band", 0, 40, 40 - 30 * 0.02f, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.where);
        // The test framework runs SetUp and TearDown once per test, not per case, so the loop
        // rebuilds the fixture itself. The framework's own TearDown then pairs with the SetUp of
        // the last case.
        TearDown();
        SetUp();
        Live();
        // Hidden beforehand, so that a visible hint after the frame can only have been brought
        // back by the floor.
        gc().handTutorial->SetActive(false);
        Put({1000, k.y});
        SetNose(k.nose);
        Frames(1);
        EXPECT_NEAR(Nose(), k.expected, 1e-3f);
        EXPECT_FALSE(std::isnan(plane().transform().rotation().w));
        EXPECT_EQ(gc().handTutorial->activeSelf(), k.hint);
    }
}

// A dive straight down (where gravity no longer turns the nose), or a climb held to the
// ceiling, at any speed and any frame length: the aircraft stays in its band every frame,
// the nose never passes 70 degrees, and the dive ends flying level along the floor.
TEST_F(PlayerControllerTest, NoDiveOrClimbLeavesTheBandAtAnySpeedOrFrameLength) {
    struct Case {
        float speed;
        double frame;
    };
    // The last case moves 2000 units in a single frame, more than the 900 between the lowest and
    // highest starting heights of the levelling test. A check made only before moving would let it
    // shoot straight through the band.
    const Case cases[] = {{350, 1.0 / 144}, {400, 1.0 / 60},  {500, 0.02},
                          {500, 1.0 / 3},   {5000, 1.0 / 60}, {20000, 0.1}};
    for (const Case& k : cases) {
        SCOPED_TRACE("speed " + std::to_string(k.speed) + ", frame " + std::to_string(k.frame));
        TearDown();
        SetUp();
        PlayerController& p = Live();
        p.Speed = k.speed;
        Put({1000, 400});
        SetNose(270);
        float lowest = 1e9f, highest = -1e9f;
        // Six seconds is ample even for the slowest case: at 350 a second, 800 units of descent
        // take about 2.3 s, and the rest is spent along the floor.
        for (double t = 0; t < 6; t += k.frame) {
            engine().Step(k.frame);
            float y = p.transform().position().y;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }
        EXPECT_GE(lowest, PlayerController::kFloor);
        EXPECT_LE(highest, PlayerController::kCeiling);
        // Folds the angle into -180 to 180, so that 359.4 counts as -0.6 and compares as close to
        // level.
        float nose = Nose() > 180 ? Nose() - 360 : Nose();
        // Levelled at the floor, nudged up, turned down by gravity: within a frame's turn of level.
        EXPECT_NEAR(nose, 0, PlayerController::kGravityTurn * k.frame + 0.5) << "level along the floor";
        EXPECT_LT(p.transform().position().y, PlayerController::kFloor + 40);
        EXPECT_FALSE(p.PlayerDead);

        HoldSpace(true);
        float steepest = 0;
        // Cleared so that the climb is judged by its own heights and not by the start of the dive
        // at 400.
        highest = -1e9f;
        for (double t = 0; t < 6; t += k.frame) {
            engine().Step(k.frame);
            highest = std::max(highest, p.transform().position().y);
            float z = Nose();
            // Readings of 180 and more are a nose below level, so they are left out of the
            // steepest climb.
            if (z < 180) steepest = std::max(steepest, z);
        }
        HoldSpace(false);
        EXPECT_LE(highest, PlayerController::kCeiling);
        EXPECT_LE(steepest, PlayerController::kMaxClimb + 1e-3f);
        EXPECT_GT(p.transform().position().y, PlayerController::kCeiling - 60) << "held up at the ceiling";
    }
}

TEST_F(PlayerControllerTest, ThreeBirdStrikesOnHealthTenKillAndGameOverFollowsThreeSecondsLater) {
    PlayerController& p = Live();
    Handheld::ResetVibrations();
    // A bird costs 4 health: 10, 6, 2, and then 0 instead of -2, because health stops at zero.
    float expected[] = {6, 2, 0};
    for (int i = 0; i < 3; ++i) {
        Ref<SceneObject> bird = Ahead("Bird" + std::to_string(i), "Bird");
        Frames(1);
        EXPECT_FLOAT_EQ(p.Health, expected[i]);
        EXPECT_EQ(Handheld::vibrations(), i + 1) << "each strike buzzes";
        Frames(1);
        EXPECT_FALSE(bird) << "the bird is gone";
    }
    EXPECT_EQ(gc().HealthText->text, "0");
    EXPECT_TRUE(p.PlayerDead);
    EXPECT_FALSE(gc().GameRun);
    EXPECT_FALSE(p.GetComponent<Rigidbody2D>()->isKinematic()) << "it falls";
    EXPECT_FALSE(p.GetComponent<PolygonCollider2D>()->isTrigger);
    // A fourth bird meets an aircraft that is already dead. It must neither lower the health nor
    // set off a second game over.
    Ahead("Bird3", "Bird");
    Frames(2);
    EXPECT_FLOAT_EQ(p.Health, 0);
    // With the three frames since the fatal strike this comes to about 2.86 s, just under the
    // three seconds; the next 0.3 s carries it past.
    Wait(2.8);
    EXPECT_EQ(gc().gameState, GameController::state::gameRun);
    Wait(0.3);
    EXPECT_EQ(gc().gameState, GameController::state::gameOver);
    EXPECT_FLOAT_EQ(p.Speed, 0);
    // A single game over records this event twice, so a second one would show up as 4.
    EXPECT_EQ(EventCount("M_level_fail"), 2) << "one game over, whatever hit it later";
}

TEST_F(PlayerControllerTest, PickupsFillHealthAndBombsUpToTheirCeilings) {
    PlayerController& p = Live();
    p.Health = 3;
    SceneObject* heal = Ahead("Health", "health");
    auto* healValue = heal->AddComponent<PickupController>();
    // 3 + 50 would be 53, but health stops at the plane's full 10. The bombs below work alike: 1 +
    // 5 is cut to 3.
    healValue->PickupValue = 50;
    healValue->height = 0;
    Frames(1);
    EXPECT_FLOAT_EQ(p.Health, 10);
    EXPECT_FALSE(heal->activeSelf()) << "a taken pickup hides";

    gc().DropBumb();
    gc().DropBumb();
    EXPECT_EQ(p.currentBombs, 1);
    EXPECT_EQ(gc().BombsText->text, "1");
    SceneObject* bombs = Ahead("Bombs", "pickup");
    auto* bombValue = bombs->AddComponent<PickupController>();
    bombValue->PickupValue = 5;
    bombValue->height = 0;
    Frames(1);
    EXPECT_EQ(p.currentBombs, 3);
    EXPECT_EQ(gc().BombsText->text, "3");

    for (int i = 0; i < 5; ++i) gc().DropBumb();
    EXPECT_EQ(p.currentBombs, 0) << "no bomb without bombs";
    EXPECT_EQ(gc().BombsText->text, "0");
}

TEST_F(PlayerControllerTest, TheGunFiresOnlyAfterShootRateSecondsOfLiveRun) {
    Build();
    Frames(1);
    gc().StartToPlayGame();
    Wait(1.1);
    gc().GunFire();
    Frames(1);
    EXPECT_TRUE(engine().FindObjectsOfType<ProjectileController>().empty()) << "not cooled yet";
    // The run has been live for no more than about 0.3 s at the first attempt, so this further
    // wait takes the gun past its shootRate.
    Wait(0.3);
    gc().GunFire();
    Frames(1);
    auto shots = engine().FindObjectsOfType<ProjectileController>();
    ASSERT_EQ(shots.size(), 1u);
    gc().GunFire();
    Frames(1);
    EXPECT_EQ(engine().FindObjectsOfType<ProjectileController>().size(), 1u) << "cooling again";
    Frames(5);
    // Gravity has been lowering the nose since the run went live, so the forward part is below the
    // full 1200. It stays above 1000 while the nose is within about 33 degrees of level.
    EXPECT_GT(shots[0]->GetComponent<Rigidbody2D>()->velocity().x, 1000) << "1200 along the nose";
}

TEST_F(PlayerControllerTest, ARingThenACoinScoreTwentyThenThirty) {
    PlayerController& p = Live();
    Ref<SceneObject> ring = Ahead("Ring", "Ring");
    Frames(1);
    EXPECT_EQ(gc().DistanceText->text, "20");
    Wait(0.3);
    EXPECT_GT(ring->transform().localScale().x, 20) << "the ring grows";
    Ahead("Coin", "Coin");
    Frames(1);
    EXPECT_EQ(gc().DistanceText->text, "30");
    EXPECT_EQ(gc().Score(), 30);
    // The ring is still there after the first 0.3 s; this second wait brings the time since the
    // pass to about 0.6 s.
    Wait(0.3);
    EXPECT_FALSE(ring) << "gone 0.5 s after the pass";
    (void)p;
}

TEST_F(PlayerControllerTest, ACaveCrashEndsTheRunHalfASecondLaterAndRemovesTheAircraft) {
    PlayerController& p = Live();
    // The Ref turns empty when the object is destroyed, whereas p would dangle, so p is not used
    // after the crash has removed the aircraft.
    Ref<SceneObject> aircraft = &p.object();
    Place("Cave", "cave", {p.transform().position().x + 60, 0}, 50, false);
    Frames(1);
    EXPECT_TRUE(p.PlayerDead);
    EXPECT_FLOAT_EQ(p.Health, 0);
    Wait(0.4);
    EXPECT_EQ(gc().gameState, GameController::state::gameRun);
    Wait(0.2);
    EXPECT_EQ(gc().gameState, GameController::state::gameOver);
    EXPECT_FALSE(aircraft);
    EXPECT_EQ(EventCount("M_level_fail"), 2);
    Wait(3);
    EXPECT_EQ(EventCount("M_level_fail"), 2) << "the 3 s game over went with the aircraft";
    gc().DropBumb();  // nothing to drop from
    gc().GunFire();
}

TEST_F(PlayerControllerTest, TheFinishCompletesTheRunEvenForADeadAircraft) {
    PlayerController& p = Live();
    // Exactly one bird's worth of health, so a single strike kills and starts the three-second
    // wait for game over.
    p.Health = 4;
    Ahead("Bird", "Bird");
    Frames(1);
    ASSERT_TRUE(p.PlayerDead);
    Ahead("Finish", "Finish");
    Frames(1);
    EXPECT_EQ(camera_->target.get(), nullptr) << "the camera stops";
    EXPECT_FALSE(gc().GameRun);
    Wait(1.1);
    EXPECT_EQ(gc().gameState, GameController::state::gameComplete);
    EXPECT_FLOAT_EQ(p.Speed, 0);
    // Goes well past three seconds after the death, when a game over still pending would have
    // replaced the completed state.
    Wait(3);
    EXPECT_EQ(gc().gameState, GameController::state::gameComplete) << "the pending game over was cancelled";
    EXPECT_EQ(EventCount("M_level_fail"), 0);
    EXPECT_EQ(Prefs::GetInt("UnlockLevelsMiniMode"), 2);
}

}  // namespace
}  // namespace tv
