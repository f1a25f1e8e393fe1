/*
 * Checks the flight model by calling Move by hand on a bare plane and reading back its inputs,
 * throttle, drag and altitude. One engine step comes first, since the component records the body's
 * drags when it starts. Move keeps state between calls, such as the throttle and the aero factor,
 * so the order of calls within a test matters. Parking and the wheels' motor torque are tested
 * with objects added for that purpose.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "simulator/flight/AeroplaneController.h"
#include "simulator/flight/TiltInput.h"

namespace tv {
namespace {

// A plane body with the flight model and nothing else, for calling Move by hand.
class AeroplaneControllerTest : public ::testing::Test {
  protected:
    // The drags and the visual body are set before the step at the end, because the start routine
    // that runs there takes the drags as the originals.
    void SetUp() override {
        plane = engine.CreateObject("Plane");
        plane->transform().setPosition({0, 30, 0});
        body = plane->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->drag = 0.2f;
        body->angularDrag = 0.05f;
        SceneObject* visual = engine.CreateObject("Body", &plane->transform());
        controller = plane->AddComponent<AeroplaneController>();
        controller->planeRotatingBody = &visual->transform();
        engine.Step(0.02);  // start
    }
    // The last argument is fixed at false, so the drag test turns the air brakes on through the
    // AirBrakes field.
    void Move(float roll, float pitch, float yaw, float throttle) {
        controller->Move(roll, pitch, yaw, throttle, false);
    }

    // The pointers below refer to objects created by this engine and are not deleted here.
    Engine engine;
    SceneObject* plane = nullptr;
    Rigidbody* body = nullptr;
    AeroplaneController* controller = nullptr;
};

TEST_F(AeroplaneControllerTest, StartKeepsTheBodysDrags) {
    EXPECT_FLOAT_EQ(controller->m_OriginalDrag, 0.2f);
    EXPECT_FLOAT_EQ(controller->m_OriginalAngularDrag, 0.05f);
    EXPECT_EQ(controller->m_Rigidbody.get(), body);
}

TEST(AeroplaneControllerWheels, ActiveWheelsUnderTheChildrenGetTheMotorTorque) {
    Engine engine;
    SceneObject* plane = engine.CreateObject("Plane");
    // Kept inactive while it is built, so the controller starts only once the wheels and the
    // visual body are in place.
    plane->SetActive(false);
    plane->AddComponent<Rigidbody>();
    SceneObject* gear = engine.CreateObject("Gear", &plane->transform());
    // The wheel sits three levels below the plane, so a search of the direct children alone would
    // miss it.
    auto* wheel = engine.CreateObject("Left", &engine.CreateObject("Leg", &gear->transform())->transform())
                      ->AddComponent<WheelCollider>();
    SceneObject* spare = engine.CreateObject("Spare", &gear->transform());
    auto* stowed = spare->AddComponent<WheelCollider>();
    spare->SetActive(false);
    auto* controller = plane->AddComponent<AeroplaneController>();
    controller->planeRotatingBody = &engine.CreateObject("Body", &plane->transform())->transform();
    plane->SetActive(true);
    engine.Step(0.02);
    EXPECT_FLOAT_EQ(wheel->motorTorque, 0.18f);
    EXPECT_EQ(stowed->motorTorque, 0.0f) << "inactive wheels are left alone";
}

TEST_F(AeroplaneControllerTest, BankLimitPullsBackTwoPercentOfTheExcessOnly) {
    struct Case {
        float z, expected;
    };
    // Angles run from 0 to 360, so 315 is a bank of 45 degrees the other way. At 40 the excess
    // over 35 is 5, and 2 percent of that is 0.1, giving 39.9. At 315 the excess is 10, so 0.2 is
    // added. A bank of 60 is left as it is.
    for (Case c : {Case{40, 39.9f}, Case{315, 315.2f}, Case{30, 30}, Case{60, 60}, Case{320, 320.1f},
                   Case{0, 0}, Case{359.5f, 359.5f}}) {
        plane->transform().setLocalEulerAngles({0, 0, c.z});
        Move(0, 0, 0, 0);
        EXPECT_NEAR(plane->transform().localEulerAngles().z, c.expected, 2e-3f) << "bank " << c.z;
    }
}

TEST_F(AeroplaneControllerTest, InputsBeyondOneAreClampedAndZeroInputsLevel) {
    Move(3, -3, 3, -3);
    EXPECT_EQ(controller->RollInput(), 1.0f);
    EXPECT_EQ(controller->PitchInput(), -1.0f);
    EXPECT_EQ(controller->YawInput(), 1.0f);
    EXPECT_EQ(controller->ThrottleInput(), -1.0f);
    Move(-3, 3, -3, 3);
    EXPECT_EQ(controller->RollInput(), -1.0f);
    EXPECT_EQ(controller->PitchInput(), 1.0f);

    // Level and at rest: released controls ask for nothing, the speed reads its floor.
    plane->transform().setRotation(Quaternion::identity());
    Move(0, 0, 0, 0);
    EXPECT_FLOAT_EQ(controller->ForwardSpeed(), 0.5f);
    EXPECT_NEAR(controller->RollInput(), 0.0f, 1e-6f);
    EXPECT_NEAR(controller->PitchInput(), 0.0f, 1e-6f);

    // Banked 20 degrees right and nose 10 up: released controls roll back and pull the nose up a little.
    plane->transform().setRotation(Quaternion::Euler(-10, 0, -20));
    Move(0, 0, 0, 0);
    EXPECT_NEAR(controller->RollAngle() * Mathf::Rad2Deg, 20.0f, 0.5f);
    EXPECT_LT(controller->PitchAngle(), 0.0f) << "nose above the horizon";
    // With the stick released, the roll input is a fifth of the bank in the other direction: 20
    // degrees is 0.349 rad, which gives about -0.07.
    EXPECT_NEAR(controller->RollInput(), -controller->RollAngle() * 0.2f, 1e-5f);
    float banked = std::sin(controller->RollAngle());
    // The nose angle of -10 degrees contributes about +0.035 and the bank about -0.058, so the
    // pitch input is near -0.024. A negative value raises the nose.
    EXPECT_NEAR(controller->PitchInput(), -controller->PitchAngle() * 0.2f - banked * banked * 0.5f, 1e-5f);
}

TEST_F(AeroplaneControllerTest, AeroFactorStaysZeroUntilTheSpeedIsAboveFifty) {
    body->setVelocity({0, 0, 50});
    Move(0, 0, 0, 0);
    EXPECT_EQ(controller->m_AeroFactor, 0.0f) << "exactly 50 is not above 50";
    body->setVelocity({0, 0, 50.5f});
    Move(0, 0, 0, 0);
    EXPECT_NEAR(controller->m_AeroFactor, 1.0f, 1e-5f);
    // Depends on the step before it: below the threshold the factor is not computed again, so the
    // 1 from 50.5 remains.
    body->setVelocity({0, 0, 20});
    Move(0, 0, 0, 0);
    EXPECT_NEAR(controller->m_AeroFactor, 1.0f, 1e-5f) << "keeps the value of the last fast step";
}

TEST_F(AeroplaneControllerTest, ThrottleStaysWithinZeroAndOneWhateverTheStep) {
    // The throttle changes in proportion to the time step, so a long frame takes bigger steps and
    // could overshoot the limits. 400 calls are enough to reach either end in all three cases.
    for (double frame : {0.02, 0.1, 1.0 / 3.0}) {
        engine.Step(frame);  // Move outside a physics step sees the frame's time
        for (int i = 0; i < 400; ++i) {
            Move(0, 0, 0, 1);
            ASSERT_LE(controller->Throttle(), 1.0f);
        }
        EXPECT_EQ(controller->Throttle(), 1.0f) << "frame " << frame;
        EXPECT_FLOAT_EQ(controller->EnginePower(), controller->m_MaxEnginePower);
        for (int i = 0; i < 400; ++i) {
            Move(0, 0, 0, -3);
            ASSERT_GE(controller->Throttle(), 0.0f);
        }
        EXPECT_EQ(controller->Throttle(), 0.0f);
    }
    // Immobilised, the throttle winds down whatever is asked.
    for (int i = 0; i < 400; ++i) Move(0, 0, 0, 1);
    // From here a request for full throttle is replaced by -0.5.
    controller->Immobilize();
    float before = controller->Throttle();
    Move(0, 0, 0, 1);
    EXPECT_LT(controller->Throttle(), before);
    EXPECT_EQ(controller->ThrottleInput(), -0.5f);
    // Reset with a capital lifts the immobilised state. The lower-case reset used in the parking
    // test is a different method.
    controller->Reset();
    Move(0, 0, 0, 1);
    EXPECT_EQ(controller->ThrottleInput(), 1.0f);
}

TEST_F(AeroplaneControllerTest, DragGrowsWithSpeedAndAirBrakesMultiplyIt) {
    body->setVelocity({0, 0, 40});
    Move(0, 0, 0, 0);
    EXPECT_NEAR(body->drag, 0.2f + 40 * 0.001f, 1e-5f);
    EXPECT_NEAR(body->angularDrag, 0.05f * 40, 1e-5f);
    controller->AirBrakes = true;
    controller->m_AirBrakesEffect = 4;
    // The result is 0.24 times 4, or 0.96. Drag is worked out from the original value on each
    // call, so repeated calls do not pile up.
    Move(0, 0, 0, 0);
    EXPECT_NEAR(body->drag, (0.2f + 40 * 0.001f) * 4, 1e-5f);
    controller->m_AirBrakesEffect = 0;
    Move(0, 0, 0, 0);
    EXPECT_EQ(body->drag, 0.0f);
}

TEST_F(AeroplaneControllerTest, AltitudeIsTheGroundDistanceOrElseTheWorldHeight) {
    Move(0, 0, 0, 0);
    EXPECT_FLOAT_EQ(controller->Altitude(), 30.0f) << "nothing below";
    SceneObject* ground = engine.CreateObject("Ground");
    ground->transform().setPosition({0, -5, 0});
    // The box is 2 high and centred at -5, so its top is at -4 and the plane at 30 is 34 above it.
    ground->AddComponent<BoxCollider>()->size = {500, 2, 500};
    engine.Step(0.02);
    Move(0, 0, 0, 0);
    EXPECT_NEAR(controller->Altitude(), 34.0f, 0.01f) << "ground top at -4";
    EXPECT_FLOAT_EQ(controller->getPlaneHight(), 30.0f);
}

TEST_F(AeroplaneControllerTest, ParkingFreezesTheBodyIdlesTheEngineAndHoldsTheTilt) {
    auto makeTilt = [&](const char* name) { return engine.CreateObject(name)->AddComponent<TiltInput>(); };
    // The controller is handed no reference to these two objects, so parking has to find them
    // itself.
    TiltInput* vertical = makeTilt("TiltSteerInputV");
    TiltInput* horizontal = makeTilt("TiltSteerInputH");
    for (int i = 0; i < 100; ++i) Move(0, 0, 0, 1);
    // Changed so that reading 0.2 afterwards shows that parking restored the original drag.
    body->drag = 3;
    controller->reset();
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll);
    EXPECT_FLOAT_EQ(body->drag, 0.2f);
    EXPECT_FLOAT_EQ(controller->Throttle(), 0.1f);
    EXPECT_EQ(controller->EnginePower(), 0.0f);
    EXPECT_FALSE(vertical->isUpDownEnable);
    EXPECT_FALSE(horizontal->isLeftRightEnable);
    // Eight steps make 0.16 s, past the 0.1 s for which the position is frozen.
    for (int i = 0; i < 8; ++i) engine.Step(0.02);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeRotation) << "positions free again after 0.1 s";

    // Without the horizontal tilt object the routine still parks the plane.
    horizontal->object().SetActive(false);
    // Set back to true so that the second parking has something to switch off.
    vertical->isUpDownEnable = true;
    controller->reset();
    EXPECT_FALSE(vertical->isUpDownEnable);
    EXPECT_FLOAT_EQ(controller->Throttle(), 0.1f);
}

// The plane is switched off and on between reads, so a pointer remembered from the first read
// would fail the middle check.
TEST_F(AeroplaneControllerTest, InstanceFindsTheActivePlaneOnEveryRead) {
    EXPECT_EQ(AeroplaneController::instance(), controller);
    plane->SetActive(false);
    EXPECT_EQ(AeroplaneController::instance(), nullptr);
    plane->SetActive(true);
    EXPECT_EQ(AeroplaneController::instance(), controller);
}

}  // namespace
}  // namespace tv
