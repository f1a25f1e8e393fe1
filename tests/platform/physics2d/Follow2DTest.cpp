// The 2D world follows what the game writes between steps, whatever the step itself last
// wrote: a body the step moved and the game then moves, a collider moved on its body, a
// body that came to rest and is moved, and a lone collider moved through its parent.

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

}  // namespace
}  // namespace tv::test
