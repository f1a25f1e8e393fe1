/*
 * Checks how a rigid body moves against numbers worked out for steps of 0.02 s, covering drag,
 * gravity, forces, frozen axes, kinematic motion, teleports, centre of mass, sleep and refused
 * input. Bodies start without gravity or angular drag unless a test asks for them, so a change in
 * velocity can be traced to the one thing being tested. Tests that loop over cases build a new
 * ball for each, then destroy it and step once before the next ball appears.
 */
#include "PhysicsTestSupport.h"

namespace tv::test {
namespace {

using RC = RigidbodyConstraints;

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, DragScalesVelocityByOneMinusDragTimesStepEveryStep) {
    for (float drag : {0.0f, 0.5f, 1.0f, 10.0f, 49.0f}) {
        Rigidbody* rb = Ball("ball", {0, 0, 0});
        rb->drag = drag;
        rb->angularDrag = drag;
        // Raises the spin limit far above the 2 rad/s used here, so that clamping cannot be
        // mistaken for drag.
        rb->maxAngularVelocity = 100;
        rb->setVelocity({3, -2, 5});
        rb->setAngularVelocity({0, 2, 0});
        Steps(1);
        // The share of velocity left after one step: drag 10 keeps 0.8 and drag 49 keeps 0.02.
        float keep = 1.0f - drag * 0.02f;
        EXPECT_FLOAT_EQ(rb->velocity().x, 3 * keep) << "drag " << drag;
        EXPECT_FLOAT_EQ(rb->velocity().y, -2 * keep) << "drag " << drag;
        EXPECT_FLOAT_EQ(rb->velocity().z, 5 * keep) << "drag " << drag;
        EXPECT_FLOAT_EQ(rb->angularVelocity().y, 2 * keep) << "angular drag " << drag;
        Steps(1);
        // The factor applies again on the second step. With drag 10, a z speed of 5 becomes 4 and
        // then 3.2.
        EXPECT_FLOAT_EQ(rb->velocity().z, 5 * keep * keep) << "drag " << drag;
        engine.Destroy(&rb->object());
        // This step comes before the next ball is made at the same point, where two balls would
        // overlap and push each other.
        Steps(1);
    }
}

TEST_F(RigidbodyTest, DragOfFiftyOrMoreStopsTheBody) {
    // At 50 the factor 1 - drag * 0.02 reaches zero, and beyond it turns negative: 60 would give
    // -0.2 and send the ball backwards. The expected result is a full stop instead.
    for (float drag : {50.0f, 60.0f, 1000.0f}) {
        Rigidbody* rb = Ball("ball", {0, 0, 0});
        rb->drag = drag;
        rb->setVelocity({0, 0, 10});
        Steps(1);
        EXPECT_EQ(rb->velocity(), Vector3{}) << "drag " << drag;
        // Taken after the first step, so the test does not say whether the ball still moves in the
        // step that stops it, only that it stays put afterwards.
        Vector3 p = rb->position();
        Steps(5);
        EXPECT_EQ(rb->position(), p) << "a stopped body stays put, drag " << drag;
        engine.Destroy(&rb->object());
        Steps(1);
    }
}

TEST_F(RigidbodyTest, GravityPullsDownAtNinePointEightOneUnlessSwitchedOff) {
    EXPECT_EQ(world.gravity(), (Vector3{0, -9.81f, 0}));
    Rigidbody* falling = Ball("falling", {0, 100, 0}, 0.5f, true);
    Rigidbody* floating = Ball("floating", {10, 100, 0}, 0.5f, false);
    Steps(50);  // one second
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3f);
    // The tolerance covers the stepping. If each step updates the speed before moving, 50 steps
    // fall 5.003 m, against 4.905 m from the exact formula.
    EXPECT_NEAR(falling->position().y, 100 - 0.5f * 9.81f, 0.1f);
    EXPECT_EQ(floating->velocity(), Vector3{});
    EXPECT_EQ(floating->position().y, 100);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expectedVx;  // after one step, mass 4, push of 8 along x
    } cases[] = {
        {ForceMode::Force, 8.0f / 4.0f * 0.02f},
        {ForceMode::Acceleration, 8.0f * 0.02f},
        {ForceMode::Impulse, 8.0f / 4.0f},
        {ForceMode::VelocityChange, 8.0f},
    };
    for (auto& c : cases) {
        Rigidbody* rb = Ball("ball", {0, 0, 0});
        // With a mass of 1, Force would equal Acceleration and Impulse would equal VelocityChange.
        // A mass of 4 separates them: the four modes give 0.04, 0.16, 2 and 8 m/s.
        rb->mass = 4;
        rb->AddForce({8, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-5f) << "mode " << static_cast<int>(c.mode);
        // No new push is made before this step, so a force that was still stored would raise the
        // speed again.
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-5f) << "a push lasts one step";
        engine.Destroy(&rb->object());
        Steps(1);
    }
}

TEST_F(RigidbodyTest, ContinuousForceGivesForceOverMass) {
    Rigidbody* rb = Ball("ball", {0, 0, 0});
    rb->mass = 2.5f;
    // A push lasts a single step, so a steady force has to be added anew before each one. 25 steps
    // make half a second, and 2 m/s² over that time gives 1 m/s.
    for (int i = 0; i < 25; ++i) {
        rb->AddForce({0, 0, 5});
        Steps(1);
    }
    EXPECT_NEAR(rb->velocity().z, 5 / 2.5f * 0.5f, 1e-4f);  // a = F/m for half a second
    rb->setRotation(Quaternion::Euler(0, 90, 0));
    Steps(1);
    // The ball still carries the 1 m/s along z from the first part, so only the change in velocity
    // is compared.
    Vector3 before = rb->velocity();
    rb->AddRelativeForce({0, 0, 5});  // forward of a body turned 90 degrees about y is +x
    Steps(1);
    EXPECT_NEAR(rb->velocity().x - before.x, 5 / 2.5f * 0.02f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z - before.z, 0, 1e-4f);
}

TEST_F(RigidbodyTest, TorqueAboutUpTurnsForwardTowardsRight) {
    // The rest of the test relies on this turning sense, so it is asserted first: a quarter turn
    // about +y takes forward to +x.
    ASSERT_NEAR((Quaternion::Euler(0, 90, 0) * Vector3::forward()).x, 1.0f, 1e-6f);
    Rigidbody* rb = Ball("ball", {0, 0, 0});
    for (int i = 0; i < 5; ++i) {
        rb->AddTorque({0, 1, 0});
        Steps(1);
    }
    EXPECT_GT(rb->angularVelocity().y, 0);
    Vector3 f = rb->transform().forward();
    EXPECT_GT(f.x, 0.001f) << "forward turns towards +x";
    EXPECT_NEAR(f.y, 0, 1e-5f);
    // Same sense as the math layer: the body's rotation is a positive turn about +y.
    EXPECT_GT(rb->transform().eulerAngles().y, 0.01f);
    EXPECT_LT(rb->transform().eulerAngles().y, 180.0f);
}

TEST_F(RigidbodyTest, FrozenPositionAxesStayPut) {
    struct Case {
        RC flags;
        bool x, y, z;  // frozen
    } cases[] = {
        {RC::FreezePositionX, true, false, false},
        {RC::FreezePositionY, false, true, false},
        {RC::FreezePositionZ, false, false, true},
        {RC::FreezePositionX | RC::FreezePositionZ, true, false, true},
        {RC::FreezePosition, true, true, true},
        {RC::FreezeAll, true, true, true},
    };
    for (auto& c : cases) {
        // Gravity, a starting velocity and repeated impulses all act on the ball, so a frozen axis
        // is tested against each way of moving it. The start differs on each axis so that mixed-up
        // axes would show.
        Rigidbody* rb = Ball("ball", {1, 2, 3}, 0.5f, true);
        rb->constraints = c.flags;
        rb->setVelocity({4, 4, 4});
        for (int i = 0; i < 10; ++i) {
            rb->AddForce({1, 1, 1}, ForceMode::Impulse);
            Steps(1);
        }
        Vector3 p = rb->position();
        // The exact comparison works both ways: a frozen coordinate must equal its start and a
        // free one must differ. A free y cannot come back to 2, because each impulse adds 1 m/s
        // upwards while gravity takes only about 0.2 per step.
        EXPECT_EQ(p.x == 1, c.x) << "flags " << static_cast<int>(c.flags);
        EXPECT_EQ(p.y == 2, c.y) << "flags " << static_cast<int>(c.flags);
        EXPECT_EQ(p.z == 3, c.z) << "flags " << static_cast<int>(c.flags);
        engine.Destroy(&rb->object());
        Steps(1);
    }
}

TEST_F(RigidbodyTest, FrozenRotationStaysUnderTorque) {
    // With a tilted start the body's axes differ from the world's, so the single-axis cases hold
    // only if the flags freeze rotation about world axes.
    Quaternion start = Quaternion::Euler(10, 20, 30);
    struct Case {
        RC flags;
        Vector3 torque;
        bool turns;
    } cases[] = {
        {RC::FreezeRotation, {3, 5, 7}, false},
        {RC::FreezeAll, {3, 5, 7}, false},
        {RC::FreezeRotationY, {0, 5, 0}, false},
        {RC::FreezeRotationY, {5, 0, 0}, true},
        {RC::FreezeRotationX | RC::FreezeRotationZ, {5, 0, 5}, false},
        {RC::FreezePosition, {0, 5, 0}, true},
    };
    for (auto& c : cases) {
        Rigidbody* rb = Ball("ball", {0, 0, 0});
        rb->transform().setRotation(start);
        rb->constraints = c.flags;
        // Starts a spin of 1 rad/s about the torque's axis. Over 20 steps that alone would turn a
        // free ball about 23 degrees, far beyond the 1 degree limit below.
        rb->setAngularVelocity(c.torque.normalized());  // frozen axes hold even what the game writes
        for (int i = 0; i < 20; ++i) {
            rb->AddTorque(c.torque);
            Steps(1);
        }
        float turned = Quaternion::Angle(start, rb->rotation());
        if (c.turns)
            EXPECT_GT(turned, 1.0f) << "flags " << static_cast<int>(c.flags);
        else
            EXPECT_LT(turned, 0.01f) << "flags " << static_cast<int>(c.flags);
        engine.Destroy(&rb->object());
        Steps(1);
    }
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
    SceneObject* pusher = Object("pusher", {0, 0, 0});
    AddBox(pusher, {1, 1, 1});
    Rigidbody* kin = AddBody(pusher);
    kin->isKinematic = true;
    // The ball's near side is at 1.1 and the box's face at 0.5, so the gap of 0.6 closes after 12
    // steps of 0.05.
    Rigidbody* ball = Ball("ball", {1.6f, 0, 0}, 0.5f);
    for (int i = 0; i < 40; ++i) {
        pusher->transform().setPosition({0.05f * static_cast<float>(i + 1), 0, 0});
        Steps(1);
        EXPECT_FLOAT_EQ(pusher->transform().position().x, 0.05f * static_cast<float>(i + 1))
            << "nothing pushes a kinematic body back";
    }
    EXPECT_NEAR(kin->velocity().x, 0.05f / 0.02f, 1e-3f) << "its velocity comes from its motion";
    // The box ends at x 2 and the ball began at 1.6, so without a push it could not be beyond 2.
    EXPECT_GT(ball->position().x, 2.0f) << "the ball was pushed along";
    // Just touching would put the centres 1.0 apart; 0.9 leaves room for slight overlap in the
    // contact.
    EXPECT_GT(ball->position().x - pusher->transform().position().x, 0.9f) << "and kept out of the box";
}

TEST_F(RigidbodyTest, KinematicMovePositionArrivesAfterTheStep) {
    SceneObject* o = Object("lift", {0, 0, 0});
    AddBox(o, {1, 1, 1});
    Rigidbody* rb = AddBody(o);
    rb->isKinematic = true;
    Steps(1);
    rb->MovePosition({0, 2, 0});
    rb->MoveRotation(Quaternion::Euler(0, 45, 0));
    EXPECT_EQ(o->transform().position(), Vector3{}) << "the move happens in the step";
    Steps(1);
    EXPECT_NEAR(o->transform().position().y, 2, 1e-5f);
    EXPECT_NEAR(o->transform().eulerAngles().y, 45, 1e-3f);
    // The whole 2 m is covered in a single step, so the velocity reported is 100 m/s.
    EXPECT_NEAR(rb->velocity().y, 2 / 0.02f, 1e-2f);
}

TEST_F(RigidbodyTest, BodyTeleportedByTheGameFollowsAndKeepsItsVelocity) {
    Rigidbody* rb = Ball("ball", {0, 0, 0});
    rb->setVelocity({1, 0, 0});
    Steps(5);
    rb->transform().setPosition({50, 7, -3});
    rb->transform().setRotation(Quaternion::Euler(0, 30, 0));
    Steps(1);
    // The written position replaces the 0.1 m already travelled, and then one step at 1 m/s adds
    // 0.02.
    EXPECT_NEAR(rb->position().x, 50 + 0.02f, 1e-4f);
    EXPECT_NEAR(rb->position().y, 7, 1e-5f);
    EXPECT_NEAR(rb->position().z, -3, 1e-5f);
    EXPECT_NEAR(rb->rotation().eulerAngles().y, 30, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-5f);
    // A child of a moved parent moves with it too.
    SceneObject* carrier = Object("carrier", {0, 0, 0});
    rb->transform().SetParent(&carrier->transform());
    Vector3 before = rb->position();
    carrier->transform().setPosition({0, 10, 0});
    Steps(1);
    // Only y is compared, since the ball keeps drifting along x at 1 m/s.
    EXPECT_NEAR(rb->position().y, before.y + 10, 1e-4f);
}

TEST_F(RigidbodyTest, CentreOfMassComesFromTheCollidersUnlessSet) {
    SceneObject* o = Object("body", {0, 0, 0});
    AddBox(o, {1, 1, 1})->center = {2, 0, 0};
    Rigidbody* rb = AddBody(o);
    Steps(1);
    EXPECT_NEAR(rb->centerOfMass().x, 2, 1e-5f);
    rb->setCenterOfMass({0, -1, 0});
    Steps(1);
    EXPECT_EQ(rb->centerOfMass(), (Vector3{0, -1, 0}));
    // The object stands unrotated at the origin, so the local and world centres are the same.
    EXPECT_EQ(rb->worldCenterOfMass(), (Vector3{0, -1, 0}));
    rb->setAngularVelocity({0, 1, 0});
    // The point lies 1 m along +z from the centre of mass, so a spin of 1 rad/s gives it 1 m/s
    // along x. No step has run since the spin was set, so nothing has turned yet.
    EXPECT_NEAR(rb->GetPointVelocity({0, -1, 1}).x, 1, 1e-5f) << "turning about +y takes +z towards +x";
    rb->ResetCenterOfMass();
    Steps(1);
    EXPECT_NEAR(rb->centerOfMass().x, 2, 1e-5f);
}

TEST_F(RigidbodyTest, ABodyLeftAloneFallsAsleepAndWakesOnAPush) {
    Rigidbody* rb = Ball("ball", {0, 0, 0});
    // 150 steps are 3 s, one more than the wait needs.
    Steps(150);  // Bullet waits two seconds of stillness
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 10, 0}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_FALSE(rb->IsSleeping());
    // One step at 10 m/s covers 0.2 m, so the push took effect in the same step that woke the
    // ball.
    EXPECT_GT(rb->position().y, 0.1f);
    rb->Sleep();
    // Sleep and WakeUp are both checked without a step, and Sleep also clears the velocity.
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(rb->velocity(), Vector3{});
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(RigidbodyTest, BadNumbersAreRefusedAndNamed) {
    Rigidbody* rb = Ball("ball", {0, 0, 0});
    rb->setVelocity({NAN, 0, 0});
    rb->AddForce({0, INFINITY, 0});
    Steps(2);
    // NaN is not equal even to itself, so these exact comparisons would also catch one that had
    // got into the velocity or position.
    EXPECT_EQ(rb->velocity(), Vector3{});
    EXPECT_EQ(rb->position(), Vector3{});
    EXPECT_TRUE(Log::Contains("Rigidbody on \"ball\": velocity"));
    EXPECT_TRUE(Log::Contains("Rigidbody on \"ball\": force"));
}

}  // namespace
}  // namespace tv::test
