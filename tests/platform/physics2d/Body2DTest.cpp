// 2D rigid bodies in the game's units: forces and their modes, gravity and its scale,
// drag, body types, sleeping, the fixed step under scaled time, and shape building.

#include "Physics2DTestSupport.h"
#include "platform/Log.h"

namespace tv::test {
namespace {

using Body2DTest = Physics2DTest;

// Each test sets up objects through the fixture's helpers, advances the engine in fixed steps of
// 0.02 s, then compares velocity, position or log lines with numbers worked out by hand.
// Velocities and pushes are given between calls to Steps and their effect is read after it, so the
// step count is part of each expected value. Bodies from AddBody have no gravity unless a scale is
// passed, which leaves a test with only the motion it asked for. The last two tests turn to shape
// building: outlines that are refused and a concave one that has to keep its notch.
TEST_F(Body2DTest, ForcesAndImpulsesWorkInWorldUnitsAtAnyScale) {
    struct Case {
        const char* what;
        float mass;
        ForceMode2D mode;
        Vector2 push;
        int steps;
        Vector2 velocity;  // expected after the steps
    };
    // An impulse changes velocity by push / mass at once, so 1000 on mass 5 gives 200. A force is
    // also multiplied by the step: -1000 / 2 * 0.02 = -10.
    const Case cases[] = {
        {"the bomb's impulse of 250", 1, ForceMode2D::Impulse, {250, 0}, 1, {250, 0}},
        {"an impulse on a heavier body", 5, ForceMode2D::Impulse, {0, 1000}, 1, {0, 200}},
        {"a force acts for one step", 2, ForceMode2D::Force, {-1000, 0}, 1, {-10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* o = Object(c.what, {0, 0});
        AddCircle(o, 20);
        Rigidbody2D* rb = AddBody(o);
        rb->mass = c.mass;
        rb->AddForce(c.push, c.mode);
        Steps(c.steps);
        EXPECT_NEAR(rb->velocity().x, c.velocity.x, 1e-2f);
        EXPECT_NEAR(rb->velocity().y, c.velocity.y, 1e-2f);
        // The cases share one world and one spot. Destruction waits for the frame's end, so a step
        // is run before the next circle is put at the origin; two dynamic circles there would push
        // each other apart and spoil the velocity.
        Destroy(o);
        Steps(1);
    }
}

TEST_F(Body2DTest, AFastBodyCoversItsDistanceAndGravityPullsInUnitsPerSecondSquared) {
    SceneObject* fast = Object("Bullet", {0, 0});
    AddCircle(fast, 5);
    Rigidbody2D* bullet = AddBody(fast);
    // At 0.02 s per step this is 24 units a step, more than twice the circle's diameter of 10, and
    // 1200 units over the 50 steps.
    bullet->setVelocity({1200, 0});  // a gun shot
    SceneObject* heavy = Object("Falling", {0, 1000});
    AddBox(heavy, {2048, 100});  // a whole land tile
    Rigidbody2D* falling = AddBody(heavy, RigidbodyType2D::Dynamic, 1);
    SceneObject* light = Object("Floating", {0, -1000});
    AddBox(light, {10, 10});
    Rigidbody2D* floating = AddBody(light, RigidbodyType2D::Dynamic, 0.5f);

    Steps(50);  // one second
    EXPECT_NEAR(bullet->position().x, 1200, 1);
    EXPECT_NEAR(falling->velocity().y, -981, 1);
    // Velocity is updated before position, so step k moves the body by 981 * 0.02 * k * 0.02.
    // Summed over 50 steps that is 500.31: the exact 490.5 plus 9.81, which leaves the body near
    // 499.69.
    EXPECT_NEAR(falling->position().y, 1000 - 0.5f * 981 - 0.5f * 981 * 0.02f, 2)
        << "semi-implicit steps fall a little further than the exact half g t²";
    EXPECT_NEAR(floating->velocity().y, -490.5f, 1) << "gravity scale";
    EXPECT_NEAR(Physics2D::gravity().y, -981, 1e-3f);
}

TEST_F(Body2DTest, TheFixedStepRunsOnScaledTime) {
    SceneObject* o = Object("Mover", {0, 0});
    AddCircle(o, 10);
    Rigidbody2D* rb = AddBody(o);
    rb->setVelocity({100, 0});
    engine.setTimeScale(0.5f);
    // 50 frames of 0.02 s at half speed make 0.5 s of game time, and 100 * 0.5 = 50. One fixed
    // step moves the body 2 units, so the tolerance of 0.5 notices a single step too many or too
    // few.
    Steps(50);
    EXPECT_NEAR(rb->position().x, 50, 0.5f);
    engine.setTimeScale(0.00001f);  // the mini mode's pause
    // These 50 frames add only 0.00001 s of game time, far less than one fixed step, so the body
    // has to stay where it was.
    Steps(50);
    EXPECT_NEAR(rb->position().x, 50, 0.5f);
}

TEST_F(Body2DTest, DragSlowsTheBodyTypesMoveAsTheyShouldAndSleepWakes) {
    SceneObject* a = Object("Dragged", {0, 0});
    AddCircle(a, 10);
    Rigidbody2D* dragged = AddBody(a);
    dragged->drag = 1;
    dragged->setVelocity({100, 0});
    SceneObject* k = Object("Kinematic", {0, 500});
    AddCircle(k, 10);
    Rigidbody2D* kin = AddBody(k, RigidbodyType2D::Kinematic, 1);
    kin->setVelocity({0, 50});
    SceneObject* s = Object("Static", {0, -500});
    AddCircle(s, 10);
    Rigidbody2D* still = AddBody(s, RigidbodyType2D::Static, 1);

    Steps(1);
    // The tight tolerance pins the formula: 100 * (1 - 0.02) is 98, while dividing by 1 + 0.02
    // would give about 98.04.
    EXPECT_NEAR(dragged->velocity().x, 98, 1e-3f) << "v *= 1 - drag * dt";
    Steps(49);
    // The gravity scale of 1 is deliberate: if gravity acted on a kinematic body, it would be some
    // 500 units lower by now.
    EXPECT_NEAR(kin->position().y, 550, 0.5f) << "its own velocity, no gravity";
    EXPECT_EQ(still->position(), (Vector2{0, -500}));

    // Drag and velocity are cleared so that the speed read after waking comes from the impulse
    // alone.
    dragged->drag = 0;
    dragged->setVelocity({});
    dragged->Sleep();
    EXPECT_TRUE(dragged->IsSleeping());
    dragged->AddForce({0, 100}, ForceMode2D::Impulse);
    Steps(1);
    EXPECT_FALSE(dragged->IsSleeping()) << "a push wakes it";
    EXPECT_NEAR(dragged->velocity().y, 100, 1e-2f);
}

TEST_F(Body2DTest, AKinematicBodyMovedByMovePositionPushesDynamicOnes) {
    SceneObject* pusher = Object("Pusher", {0, 0});
    AddBox(pusher, {100, 100});
    Rigidbody2D* kin = AddBody(pusher, RigidbodyType2D::Kinematic);
    SceneObject* box = Object("Box", {120, 0});
    AddBox(box, {40, 40});
    Rigidbody2D* pushed = AddBody(box);
    // The pusher moves 4 units a step to x = 100, so its right edge travels from 50 to 150. It
    // reaches the box's left edge at 100 about halfway through.
    for (int i = 1; i <= 25; ++i) {
        kin->MovePosition({4.0f * static_cast<float>(i), 0});
        Steps(1);
    }
    EXPECT_NEAR(kin->position().x, 100, 1e-2f);
    // With no overlap at all the box's centre would be at 150 + 20 = 170 or beyond; 165 allows the
    // solver a little penetration.
    EXPECT_GT(pushed->position().x, 165) << "pushed ahead of the pusher's edge";
}

TEST_F(Body2DTest, VelocityAndTypeSetBeforeTheBodyJoinsTheWorldCarryOver) {
    SceneObject* o = Object("Late", {0, 0});
    // The object is inactive while the body is added and given its speed, so the component itself
    // has to hold the velocity until activation puts it into the world.
    o->SetActive(false);
    AddCircle(o, 10);
    Rigidbody2D* rb = AddBody(o);
    rb->setVelocity({30, 0});
    EXPECT_EQ(rb->world(), nullptr);
    o->SetActive(true);
    Steps(50);
    EXPECT_NEAR(rb->position().x, 30, 0.5f);
}

TEST_F(Body2DTest, ShapesThatCannotCollideAreRefusedWithTheirPathAndBadNumbersAreIgnored) {
    // The log is shared by the whole process, so earlier lines are dropped before errors are
    // counted.
    Log::Clear();
    SceneObject* flat = Object("Flat", {0, 0});
    // Three points on one line enclose no area.
    flat->AddComponent<PolygonCollider2D>()->points = {{0, 0}, {10, 0}, {20, 0}};
    SceneObject* tiny = Object("Tiny", {0, 0});
    AddCircle(tiny, 0.0001f);
    SceneObject* body = Object("Body", {0, 0});
    AddCircle(body, 10);
    Rigidbody2D* rb = AddBody(body);
    rb->setVelocity({Mathf::Infinity, 0});
    rb->AddForce({std::nanf(""), 0});
    Steps(2);
    std::vector<std::string> errors;
    for (const LogLine& l : Log::Lines())
        if (l.level == LogLevel::Error) errors.push_back(l.text);
    // The two bad numbers are reported during the calls, the two shapes only when the step builds
    // them, which fixes the order. An exact count after two steps also shows that a refused shape
    // is not reported again on the second one. ASSERT stops the test before the indexing below.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("\"Body\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("velocity"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("force"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("PolygonCollider2D on \"Flat\""), std::string::npos) << errors[2];
    EXPECT_NE(errors[2].find("no area"), std::string::npos) << errors[2];
    EXPECT_NE(errors[3].find("CircleCollider2D on \"Tiny\""), std::string::npos) << errors[3];
    // Exact equality: had infinity or NaN reached the body, its position would no longer be zero.
    EXPECT_EQ(rb->position(), (Vector2{0, 0}));
}

TEST_F(Body2DTest, AConcaveOutlineCollidesWhereItIsAndNotInItsNotch) {
    // A "U" 300 wide: two posts and a floor, the notch open at the top.
    SceneObject* u = Object("U", {0, 0});
    u->AddComponent<PolygonCollider2D>()->points = {{-150, -100}, {150, -100}, {150, 100},  {100, 100},
                                                    {100, -50},   {-100, -50}, {-100, 100}, {-150, 100}};
    Steps(1);
    auto* c = u->GetComponent<PolygonCollider2D>();
    EXPECT_TRUE(c->OverlapPoint({-125, 50}));
    EXPECT_TRUE(c->OverlapPoint({0, -75}));
    // A convex hull around the outline would fill the notch and make this point a hit.
    EXPECT_FALSE(c->OverlapPoint({0, 50})) << "inside the notch";
    EXPECT_FALSE(c->OverlapPoint({200, 0}));

    // Scaled and turned with its transform: twice as big, a quarter turn.
    u->transform().setLocalScale({2, 2, 1});
    // Scale and turn together take (x, y) to (-2y, 2x). The floor point (0, -75) lands on (150,
    // 0), and the notch point (0, 50) on (-100, 0).
    u->transform().setRotation(Quaternion::Euler(0, 0, 90));
    Steps(1);
    EXPECT_TRUE(c->OverlapPoint({150, 0})) << "the floor, turned, at x = 2 * 75";
    EXPECT_FALSE(c->OverlapPoint({-100, 0})) << "the notch, turned";
}

}  // namespace
}  // namespace tv::test
