// The 2D world follows what the game writes between steps, whatever the step itself last
// wrote: a body the step moved and the game then moves, a collider moved on its body, a
// body that came to rest and is moved, a lone collider moved through its parent, a shape
// scaled while it moves, and a turn given by the game to a body that does not turn itself.

#include "Physics2DTestSupport.h"

namespace tv::test {
namespace {

class Follow2DTest : public Physics2DTest {
  protected:
    // A static trigger that the moved shapes are sent into.
    ContactLog2D* Gate(Vector2 at) {
        SceneObject* gate = Object("Gate", at, "Ring");
        AddBox(gate, {60, 60}, true);
        return Listen(gate);
    }
};

TEST_F(Follow2DTest, ABodyTheStepMovedIsTakenWhereTheGameThenPutsIt) {
    ContactLog2D* gate = Gate({1000, 0});
    SceneObject* ball = Object("Ball", {0, 0});
    AddCircle(ball, 10);
    Rigidbody2D* rb = AddBody(ball);
    rb->setVelocity({100, 0});
    Steps(5);  // each step writes the pose back into the transform
    ASSERT_NEAR(ball->transform().position().x, 10, 1e-2f);

    ball->transform().setPosition({1000, 0, 0});
    Steps(1);
    EXPECT_EQ(gate->events, std::vector<std::string>{"enter:Ball"}) << "it met the gate where it was put";
    EXPECT_NEAR(ball->transform().position().x, 1002, 1e-2f) << "and went on from there at its speed";

    ball->transform().setPosition({0, 0, 0});
    Steps(1);
    EXPECT_EQ(gate->events, (std::vector<std::string>{"enter:Ball", "exit:Ball"}));
}

TEST_F(Follow2DTest, AColliderMovedOnItsMovingBodyIsBuiltWhereItNowSits) {
    ContactLog2D* gate = Gate({300, 0});
    SceneObject* cart = Object("Cart", {0, 0});
    Rigidbody2D* rb = AddBody(cart);
    rb->setVelocity({50, 0});
    SceneObject* probe = engine.CreateObject("Probe");
    probe->transform().SetParent(&cart->transform(), false);
    AddBox(probe, {20, 20});
    Steps(4);
    EXPECT_TRUE(gate->events.empty());

    // The body has moved 4 units; the probe is moved out along it into the gate.
    probe->transform().setLocalPosition({296, 0, 0});
    Steps(1);
    EXPECT_EQ(gate->events, std::vector<std::string>{"enter:Probe"});
    EXPECT_NEAR(cart->transform().position().x, 5, 1e-2f) << "the body itself goes on";
}

TEST_F(Follow2DTest, ABodyAtRestIsWokenAndMovedWhenTheGameMovesIt) {
    ContactLog2D* gate = Gate({500, 0});
    SceneObject* box = Object("Crate", {0, 0});
    AddBox(box, {20, 20});
    Rigidbody2D* rb = AddBody(box);
    Steps(60);  // nothing moves it: it falls asleep and its transform is left alone
    ASSERT_TRUE(rb->IsSleeping());
    EXPECT_EQ(box->transform().position(), (Vector3{0, 0, 0}));

    box->transform().setPosition({500, 0, 0});
    Steps(1);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_EQ(gate->events, std::vector<std::string>{"enter:Crate"});
    EXPECT_NEAR(rb->position().x, 500, 1e-3f);
}

TEST_F(Follow2DTest, ALoneColliderFollowsAParentThatMovesAfterItWasBuilt) {
    SceneObject* level = Object("Level", {0, 0});
    SceneObject* coin = Object("Coin", {0, 0}, "Coin");
    coin->transform().SetParent(&level->transform(), false);
    AddCircle(coin, 20, true);
    SceneObject* plane = Object("Plane", {800, 0}, "Player");
    AddBox(plane, {40, 20}, true);
    AddBody(plane, RigidbodyType2D::Kinematic);
    ContactLog2D* planeLog = Listen(plane);
    Steps(3);
    EXPECT_TRUE(planeLog->events.empty());

    level->transform().setPosition({800, 0, 0});  // only the parent is written
    Steps(1);
    EXPECT_EQ(planeLog->events, std::vector<std::string>{"enter:Coin"});
}

// A collider that moves every frame (on its kinematic body's own object, or lone) and is
// scaled in one of those frames is built again at its new size.
TEST_F(Follow2DTest, AShapeScaledWhileItMovesIsBuiltAtItsNewSize) {
    struct Case {
        const char* what;
        float y;
        bool withBody;
    };
    for (const Case& k : {Case{"on a kinematic body", 0, true}, Case{"lone", 1000, false}}) {
        SCOPED_TRACE(k.what);
        ContactLog2D* gate = Gate({200, k.y});
        if (!k.withBody) AddBody(&gate->object(), RigidbodyType2D::Kinematic);  // a pair needs a body
        SceneObject* mover = Object(std::string("Mover ") + k.what, {0, k.y});
        AddBox(mover, {20, 20}, true);
        if (k.withBody) AddBody(mover, RigidbodyType2D::Kinematic);
        for (int i = 1; i <= 3; ++i) {
            mover->transform().setPosition({10.0f * static_cast<float>(i), k.y, 0});
            Steps(1);
        }
        EXPECT_TRUE(gate->events.empty());
        // At x = 40 a box of 20 ends at 50, far from the gate (170 to 230); scaled 14 times
        // it reaches 180.
        mover->transform().setPosition({40, k.y, 0});
        mover->transform().setLocalScale({14, 14, 1});
        Steps(1);
        EXPECT_EQ(gate->events, std::vector<std::string>{"enter:" + mover->name});
    }
}

// The step writes a body's turn back as a turn about the view axis alone; a body that does
// not turn gets that write too when the game has tilted it, even through its parent.
TEST_F(Follow2DTest, ABodyThatDoesNotTurnTakesTheGamesTurnAsATurnAboutTheViewAxis) {
    SceneObject* rig = Object("Rig", {0, 0});
    SceneObject* ball = Object("Ball", {0, 0});
    ball->transform().SetParent(&rig->transform(), false);
    AddCircle(ball, 10);
    Rigidbody2D* rb = AddBody(ball);
    rb->setVelocity({100, 0});
    Steps(3);
    ASSERT_NEAR(rb->rotation(), 0, 1e-4f);

    ball->transform().setRotation(Quaternion::Euler(40, 0, 10));  // tilted and turned by the game
    float given = rb->rotation();                                 // its turn seen in the plane
    ASSERT_GT(given, 5);
    Steps(2);
    Quaternion q = ball->transform().rotation();
    EXPECT_NEAR(q.x, 0, 1e-5f);
    EXPECT_NEAR(q.y, 0, 1e-5f);
    EXPECT_NEAR(rb->rotation(), given, 1e-3f) << "its turn is the one the game gave";

    rig->transform().setRotation(Quaternion::Euler(0, 30, 0));  // the parent tilts it now
    Steps(2);
    q = ball->transform().rotation();
    EXPECT_NEAR(q.x, 0, 1e-5f);
    EXPECT_NEAR(q.y, 0, 1e-5f);
    EXPECT_NEAR(rb->velocity().x, 100, 1e-3f) << "and it goes on at its speed";
}

}  // namespace
}  // namespace tv::test
