/*
 * Tests wheels by putting a whole car on a floor: the fixture builds it and lets it settle, then
 * the tests apply torque, steering or brakes and watch both the body and the wheel poses. Driving
 * works only through the body, because the wheels sit on child objects and act on the rigid body
 * above them. The last test shows what a wheel does when there is none.
 */
#include "PhysicsTestSupport.h"
#include "platform/physics/WheelCollider.h"

namespace tv::test {
namespace {

// A one-tonne car on a large flat floor: a box body on four wheels, front wheels at +z.
class WheelColliderTest : public PhysicsTest {
  protected:
    // The floor is 1 m thick and centred at -0.5, so its top is at y 0 and heights in the tests
    // can be read as height above ground.
    void SetUp() override {
        SceneObject* floor = Object("Floor", {0, -0.5f, 0});
        AddBox(floor, {400, 1, 400});
        car = Object("Car", {0, 1, 0});
        AddBox(car, {1.8f, 0.6f, 4})->center = {0, 0.5f, 0};
        body = AddBody(car, 1000, true);
        const char* names[] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
        for (int i = 0; i < 4; ++i) {
            // Odd indices go to the right and the first two to the front, matching the order of
            // the names; Steer relies on 0 and 1 being the front pair.
            Vector3 local{i % 2 ? 0.9f : -0.9f, 0, i < 2 ? 1.5f : -1.5f};
            // Object takes a world position, so the local mounting point is converted before the
            // wheel is placed under the car.
            SceneObject* w = Object(names[i], car->transform().TransformPoint(local), &car->transform());
            auto* wheel = w->AddComponent<WheelCollider>();
            wheel->radius = 0.4f;
            wheel->suspensionDistance = 0.3f;
            wheel->spring = 20000;
            wheel->damper = 2000;
            wheels.push_back(wheel);
        }
        Steps(100);  // settle on the springs
    }
    void Motor(float torque) {
        for (auto* w : wheels) w->motorTorque = torque;
    }
    void Steer(float degrees) { wheels[0]->steerAngle = wheels[1]->steerAngle = degrees; }

    SceneObject* car = nullptr;
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;
};

TEST_F(WheelColliderTest, TheCarRestsOnItsSprings) {
    for (auto* w : wheels) EXPECT_TRUE(w->isGrounded()) << w->object().name;
    EXPECT_LT(body->velocity().magnitude(), 0.05f);
    EXPECT_NEAR(car->transform().position().x, 0, 1e-3f);
    EXPECT_NEAR(car->transform().position().z, 0, 1e-3f);
    // Wheel bottoms touch the floor: the centre sits one radius up.
    Vector3 p;
    Quaternion q;
    wheels[2]->GetWorldPose(p, q);
    EXPECT_NEAR(p.y, 0.4f, 0.02f);
    WheelHit hit;
    ASSERT_TRUE(wheels[2]->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->object().name, "Floor");
    // A quarter of the weight is about 2452 N; the tolerance leaves room for uneven load and
    // springs still settling.
    EXPECT_NEAR(hit.force, 1000 * 9.81f / 4, 400) << "each wheel carries about a quarter";
}

TEST_F(WheelColliderTest, MotorTorqueDrivesItForward) {
    Motor(400);
    Steps(100);
    Vector3 p = car->transform().position();
    EXPECT_GT(p.z, 3) << "moved forward";
    EXPECT_NEAR(p.x, 0, 0.1f) << "and straight";
    EXPECT_GT(body->velocity().z, 3);
    EXPECT_NEAR(car->transform().forward().z, 1, 1e-3f);
    EXPECT_GT(wheels[0]->rpm(), 0);
    // The rolled wheel's pose turns about its axle.
    Vector3 pos;
    Quaternion q;
    wheels[0]->GetWorldPose(pos, q);
    EXPECT_NEAR(Vector3::Dot(q * Vector3::right(), car->transform().right()), 1, 1e-3f);

    // The drive goes to zero first, so the brakes need only take away the speed already gained.
    Motor(0);
    for (auto* w : wheels) w->brakeTorque = 4000;
    Steps(150);
    EXPECT_LT(body->velocity().magnitude(), 0.1f) << "the brakes stop it";
}

TEST_F(WheelColliderTest, APositiveSteerAngleTurnsRight) {
    Motor(300);
    Steer(20);
    Steps(150);
    float yaw = car->transform().eulerAngles().y;
    EXPECT_GT(yaw, 10);
    // Together with the check above, this keeps out a small left turn that would read as an angle
    // just below 360.
    EXPECT_LT(yaw, 180);
    EXPECT_GT(car->transform().position().x, 0.5f) << "heading off to the right";
    Vector3 pos;
    Quaternion q;
    wheels[0]->GetWorldPose(pos, q);
    // Rolling turns about the axle; steering turns the axle itself.
    Transform& t = car->transform();
    // Measured from the car's own right side, because the car has turned by now and a world axis
    // would mix its yaw into the steering angle.
    EXPECT_NEAR(Vector3::SignedAngle(t.right(), q * Vector3::right(), t.up()), 20, 0.01f);
    wheels[2]->GetWorldPose(pos, q);
    EXPECT_NEAR(Vector3::SignedAngle(t.right(), q * Vector3::right(), t.up()), 0, 0.01f)
        << "rear wheels do not steer";
}

TEST_F(WheelColliderTest, WheelsWithoutABodyDoNothingAndSaySo) {
    // The floor reaches 200 m each way, so there is ground beneath this wheel and the missing body
    // is what keeps it from being grounded.
    SceneObject* loose = Object("Loose", {50, 1, 50});
    auto* w = loose->AddComponent<WheelCollider>();
    w->motorTorque = 100;
    Steps(3);
    EXPECT_FALSE(w->isGrounded());
    EXPECT_TRUE(Log::Contains("WheelCollider on \"Loose\" has no rigid body above it"));
}

}  // namespace
}  // namespace tv::test
