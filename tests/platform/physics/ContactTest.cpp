/*
 * Builds small physics scenes and checks which contact callbacks reach each object, in what order
 * and how often. A test creates objects, attaches logs with Listen, advances the world with Steps
 * and compares entries such as "enter:Gate", where the name is that of the other object. Triggers
 * log enter and exit, solid contacts log hit and part. Moving or switching an object shows in the
 * logs only after further steps, so each change is followed by a call to Steps.
 */
#include "PhysicsTestSupport.h"

namespace tv::test {
namespace {

class ContactTest : public PhysicsTest {
  protected:
    // A static trigger box two metres across at the origin, tagged as a checkpoint.
    SceneObject* Gate() {
        SceneObject* gate = Object("Gate", {0, 0, 0});
        gate->tag = "CheckPoints";
        // The last argument makes the box a trigger; the solid boxes in these tests leave it out.
        // No body is added, which is what makes the gate static.
        AddBox(gate, {2, 2, 2}, true);
        return gate;
    }
};

TEST_F(ContactTest, TriggerEntryIsReportedOncePerPairAndAgainAfterReentering) {
    SceneObject* gate = Gate();
    ContactLog* gateLog = Listen(gate);
    Rigidbody* plane = Ball("Plane", {0, 0, 0});
    plane->object().tag = "Player";
    ContactLog* planeLog = Listen(&plane->object());

    Steps(30);  // overlapping all along
    EXPECT_EQ(planeLog->events, std::vector<std::string>{"enter:Gate"});
    EXPECT_EQ(planeLog->tags, std::vector<std::string>{"CheckPoints"}) << "the other's tag is there";
    EXPECT_EQ(gateLog->events, std::vector<std::string>{"enter:Plane"});
    EXPECT_EQ(gateLog->tags, std::vector<std::string>{"Player"});

    // Setting the position jumps the ball clear of the gate, whose box ends at x = 1. The exit is
    // found by the steps that follow.
    plane->transform().setPosition({10, 0, 0});
    Steps(5);
    EXPECT_EQ(planeLog->events, (std::vector<std::string>{"enter:Gate", "exit:Gate"}));
    EXPECT_EQ(gateLog->Count("exit:Plane"), 1);

    // x = 0.5 is inside the box again, and the earlier exit lets this count as a new entry on both
    // sides.
    plane->transform().setPosition({0.5f, 0, 0});
    Steps(5);
    EXPECT_EQ(planeLog->Count("enter:Gate"), 2);
    EXPECT_EQ(gateLog->Count("enter:Plane"), 2);
}

TEST_F(ContactTest, ABodyFlyingThroughATriggerEntersAndLeavesOnceAndIsNotStopped) {
    SceneObject* gate = Gate();
    Rigidbody* plane = Ball("Plane", {-5, 0, 0}, 0.5f);
    ContactLog* log = Listen(&plane->object());
    plane->setVelocity({10, 0, 0});
    Steps(60);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:Gate", "exit:Gate"}));
    EXPECT_NEAR(plane->velocity().x, 10, 1e-4f) << "a trigger pushes nothing";
    // From -5 the ball has to cover more than 10 m, right through the gate's span from -1 to 1.
    EXPECT_GT(plane->position().x, 5);
    (void)gate;
}

TEST_F(ContactTest, CollisionEntryIsReportedOnceWithTheOthersTagAndContacts) {
    // Centred at y = -0.5 and 1 m high, the floor has its top at y = 0, so a ball of radius 0.5
    // rests with its centre at 0.5.
    SceneObject* floor = Object("Hurdle", {0, -0.5f, 0});
    floor->tag = "hurdleCollision";
    AddBox(floor, {20, 1, 20});
    ContactLog* floorLog = Listen(floor);
    Rigidbody* ball = Ball("Ball", {0, 3, 0}, 0.5f, true);
    ContactLog* ballLog = Listen(&ball->object());

    Steps(150);  // falls, lands, comes to rest, sleeps
    // Bouncing, resting and sleeping must not add a second hit. The test stops here on failure
    // because the first stored collision is read below.
    ASSERT_EQ(ballLog->events, std::vector<std::string>{"hit:Hurdle"});
    EXPECT_EQ(ballLog->tags, std::vector<std::string>{"hurdleCollision"});
    EXPECT_EQ(floorLog->events, std::vector<std::string>{"hit:Ball"});
    EXPECT_NEAR(ball->position().y, 0.5f, 0.02f) << "it rests on the floor";

    // A collision describes the other party from the receiver's side: the ball's record names the
    // floor, and the floor's record names the ball.
    const Collision& hit = ballLog->collisions[0];
    EXPECT_EQ(&hit.collider(), floor->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody(), nullptr) << "the floor is static";
    EXPECT_EQ(&hit.transform(), &floor->transform());
    ASSERT_GT(hit.contactCount(), 0);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1, 1e-3f) << "points from the floor towards the ball";
    EXPECT_NEAR(hit.GetContact(0).point.y, 0, 0.1f)
        << "it met the floor at one step of fall (0.14 m) deep at most";
    // Falling 2.5 m gives about 7 m/s, so the value is roughly 0 - (-7) = 7. The floor's record
    // has the same contact with normal and velocity reversed.
    EXPECT_GT(hit.relativeVelocity().y, 5) << "the floor's velocity minus the falling ball's";
    const Collision& seenByFloor = floorLog->collisions[0];
    EXPECT_EQ(seenByFloor.rigidbody(), ball);
    EXPECT_NEAR(seenByFloor.GetContact(0).normal.y, -1, 1e-3f);
    EXPECT_LT(seenByFloor.relativeVelocity().y, -5);
    EXPECT_THROW(hit.GetContact(99), MissingReference);

    // Lifting the ball off the floor ends the contact, and both sides are told once.
    ball->transform().setPosition({0, 5, 0});
    Steps(3);
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"hit:Hurdle", "part:Hurdle"}));
    EXPECT_EQ(floorLog->Count("part:Ball"), 1);
}

// The body sits on the plane and the only collider on its child. Both objects must hear of the
// entry: the plane as owner of the body, the wing as owner of the shape.
TEST_F(ContactTest, ReportsReachTheRigidBodysObjectFromAChildCollider) {
    Gate();
    SceneObject* plane = Object("Plane", {0, 5, 0});
    AddBody(plane);
    ContactLog* planeLog = Listen(plane);
    SceneObject* wing = Object("Wing", {0, 5, 0}, &plane->transform());
    AddBox(wing, {3, 0.2f, 1});
    ContactLog* wingLog = Listen(wing);
    // These steps run with the wing well above the gate, so the entry can only come from moving
    // the parent, which carries the child along.
    Steps(2);
    plane->transform().setPosition({0, 0, 0});
    Steps(3);
    EXPECT_EQ(planeLog->events, std::vector<std::string>{"enter:Gate"});
    EXPECT_EQ(wingLog->events, std::vector<std::string>{"enter:Gate"});
}

TEST_F(ContactTest, WhichPairsReport) {
    // A kinematic body reports triggers but no collisions with static shapes; a body's own
    // trigger never reports against itself.
    Gate();
    SceneObject* wall = Object("Wall", {5, 0, 0});
    AddBox(wall, {1, 1, 1});

    SceneObject* kin = Object("Lift", {0, 0, 0});
    AddBox(kin, {1, 1, 1});
    AddBody(kin)->isKinematic = true;
    ContactLog* kinLog = Listen(kin);

    SceneObject* car = Object("Car", {20, 0, 0});
    AddBox(car, {1, 1, 1});
    AddBody(car);
    // As a child of the car, the sensor belongs to the car's body. It encloses the car's own box
    // completely and would report at once if pairs within a body counted.
    SceneObject* sensor = Object("Sensor", {20, 0, 0}, &car->transform());
    AddBox(sensor, {3, 3, 3}, true);
    ContactLog* carLog = Listen(car);

    Steps(3);
    EXPECT_EQ(kinLog->events, std::vector<std::string>{"enter:Gate"});
    EXPECT_TRUE(carLog->events.empty()) << "the car's own sensor is part of it";

    // The lift now spans y from 0 to 1 and the wall from -0.5 to 0.5, so they do overlap. Leaving
    // the gate is still the only new report.
    kin->transform().setPosition({5, 0.5f, 0});  // into the wall
    Steps(3);
    EXPECT_EQ(kinLog->events, (std::vector<std::string>{"enter:Gate", "exit:Gate"}))
        << "kinematic against static: no collision report";

    // The car's own box reaches up to y = -1, short of the wall's underside at -0.5, while the
    // sensor reaches y = 0. The entry therefore comes from the sensor alone and is heard by the
    // car.
    car->transform().setPosition({5, -1.5f, 0});  // the car's sensor reaches the wall
    Steps(3);
    EXPECT_EQ(carLog->Count("enter:Wall"), 1);
}

TEST_F(ContactTest, SwitchingAnObjectOffInsideTheCallbackIsSafeAndReportsNoExit) {
    // The pair's sides hear in a fixed order (the coin first, as it joined first).
    SceneObject* coin = Object("Coin", {0, 0, 0});
    coin->tag = "Coins";
    AddBox(coin, {1, 1, 1}, true);
    ContactLog* coinLog = Listen(coin);
    Rigidbody* plane = Ball("Plane", {0, 0, 0});
    ContactLog* planeLog = Listen(&plane->object());

    // The log switches this object off from inside its own enter callback, while the pair is still
    // being reported.
    coinLog->hideOnEnter = &plane->object();  // the first side switches the second off
    Steps(3);
    EXPECT_EQ(coinLog->events, std::vector<std::string>{"enter:Plane"});
    EXPECT_TRUE(planeLog->events.empty()) << "switched off before its turn";
    // Cleared before the plane comes back, or the coin would switch it off again at the next
    // entry.
    coinLog->hideOnEnter = nullptr;

    planeLog->hideOnEnter = coin;  // the second side switches the first off
    plane->object().SetActive(true);
    Steps(3);
    // The coin hears first and so logs a second entry before the plane, hearing after it, switches
    // it off.
    EXPECT_EQ(coinLog->events, (std::vector<std::string>{"enter:Plane", "enter:Plane"}));
    EXPECT_EQ(planeLog->events, std::vector<std::string>{"enter:Coin"});
    planeLog->hideOnEnter = nullptr;

    coin->SetActive(true);
    Steps(3);
    EXPECT_EQ(planeLog->Count("enter:Coin"), 2) << "back on, it is met again";
    // Switching off broke the pair twice, and neither side may have logged an exit for it.
    EXPECT_EQ(planeLog->Count("exit:Coin") + coinLog->Count("exit:Plane"), 0);
}

TEST_F(ContactTest, ADestroyedObjectLeavesTheWorldWithoutReports) {
    SceneObject* gate = Gate();
    ContactLog* gateLog = Listen(gate);
    Rigidbody* plane = Ball("Plane", {0, 0, 0});
    Steps(2);
    ASSERT_EQ(gateLog->Count("enter:Plane"), 1);
    int objects = world.objectCount();
    // After the destruction only this handle may be asked about the body; the raw pointer no
    // longer refers to a live object.
    Ref<Rigidbody> handle = plane;
    Destroy(&plane->object());
    // One step is run before the handle and the world's counts are checked.
    Steps(1);
    EXPECT_FALSE(handle) << "the handle reads as absent";
    EXPECT_EQ(world.objectCount(), objects - 1);
    EXPECT_EQ(world.rigidbodyCount(), 0);
    Steps(5);
    EXPECT_EQ(gateLog->Count("exit:Plane"), 0);
    RaycastHit hit;
    // The ray runs along z through the origin. The gate is a trigger, so it is hit only because
    // the query asks for triggers with Collide.
    EXPECT_TRUE(Physics::Raycast({0, 0, -10}, Vector3::forward(), hit, Mathf::Infinity, Physics::AllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider.get(), gate->GetComponent<BoxCollider>());
}

TEST_F(ContactTest, AFailingCallbackIsLoggedAndTheOtherSideStillHears) {
    // The reference is never set, so using it in the callback throws MissingReference. The error
    // must end up in the log and not escape from Steps, and the plane must still get its own
    // report.
    struct Broken : Behaviour {
        Ref<SceneObject> missing;
        void OnTriggerEnter(Collider&) override { missing->SetActive(false); }
    };
    SceneObject* gate = Gate();
    gate->AddComponent<Broken>();
    Rigidbody* plane = Ball("Plane", {0, 0, 0});
    ContactLog* log = Listen(&plane->object());
    Steps(2);
    EXPECT_TRUE(Log::Contains("MissingReference"));
    EXPECT_EQ(log->events, std::vector<std::string>{"enter:Gate"});
}

}  // namespace
}  // namespace tv::test
