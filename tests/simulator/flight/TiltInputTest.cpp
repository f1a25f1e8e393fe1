/*
 * Feeds TiltInput made-up accelerometer readings and checks the axis or mouse value that ends up
 * in CrossPlatformInputManager. A test builds the component on an inactive object, activates it to
 * register its axis, calibrates it against a level reading, then steps the engine one frame per
 * new reading. Calibration acts at once on the current reading, while axis values change only when
 * a frame is stepped. The manager is reached through static calls, so it is state shared between
 * tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Engine.h"
#include "simulator/flight/CrossPlatformInputManager.h"
#include "simulator/flight/TiltInput.h"

namespace tv {
namespace {

// The accelerometer of a device tilted `degrees` about its forward (left-right) axis.
Vector3 TiltedLeftRight(float degrees) {
    // The result is a unit gravity vector: 0 degrees gives (0, -1, 0) and 90 gives (1, 0, 0).
    float r = degrees * Mathf::Deg2Rad;
    return {std::sin(r), -std::cos(r), 0.0f};
}
Vector3 TiltedUpDown(float degrees) {
    float r = degrees * Mathf::Deg2Rad;
    return {0.0f, -std::cos(r), std::sin(r)};
}

class TiltInputTest : public ::testing::Test {
  protected:
    // Cleared on both sides of a test so that an axis registered by one cannot be seen by the
    // next.
    void SetUp() override { CrossPlatformInputManager::activeInput().Clear(); }
    void TearDown() override { CrossPlatformInputManager::activeInput().Clear(); }

    TiltInput* MakeTilt(const char* axisName, TiltInput::AxisOptions around) {
        SceneObject* o = engine.CreateObject(axisName);
        // Inactive while the fields are filled in, because activation reads the mapping to decide
        // which axis to register.
        o->SetActive(false);
        auto* tilt = o->AddComponent<TiltInput>();
        tilt->mapping.axisName = axisName;
        tilt->tiltAroundAxis = around;
        o->SetActive(true);  // registers the axis
        return tilt;
    }
    void Frame(Vector3 acceleration) {
        engine.input().BeginFrame();
        engine.input().acceleration = acceleration;
        engine.Step(1.0 / 60.0);
    }

    Engine engine;
};

TEST_F(TiltInputTest, CalibrationStepsWholeDegreesToWithinOneOfLevel) {
    struct Case {
        float tilt, offset, residual;
    };
    // The offset moves in whole degrees until the rest is at most one: 5.5 takes five steps down
    // and leaves 0.5. Exactly 1.0 already counts as level, so it takes none.
    for (Case c : {Case{5.5f, -5.0f, 0.5f}, Case{0.4f, 0.0f, 0.4f}, Case{-3.7f, 3.0f, -0.7f},
                   Case{1.0f, 0.0f, 1.0f}}) {
        TiltInput* tilt = MakeTilt("Mouse X", TiltInput::AxisOptions::ForwardAxis);
        engine.input().acceleration = TiltedLeftRight(c.tilt);
        tilt->resetTiltAngle_ForwardAxis();
        EXPECT_FLOAT_EQ(tilt->centreAngleOffset, c.offset) << "tilt " << c.tilt;
        EXPECT_NEAR(tilt->newAngleLeftRight, c.residual, 1e-4f) << "tilt " << c.tilt;
        EXPECT_TRUE(tilt->isReadyUpdate);
    }
}

TEST_F(TiltInputTest, WritesNothingUntilCalibratedThenFollowsTheTilt) {
    TiltInput* tilt = MakeTilt("Mouse Y", TiltInput::AxisOptions::SidewaysAxis);
    CrossPlatformInputManager::SetAxis("Mouse Y", 0.25f);  // someone else's value stands until calibration
    Frame(TiltedUpDown(20));
    EXPECT_FLOAT_EQ(CrossPlatformInputManager::GetAxis("Mouse Y"), 0.25f);

    engine.input().acceleration = TiltedUpDown(0);
    tilt->resetTiltAngle_SidewayAxis();
    struct Case {
        float tilt, value;
    };
    // Full tilt is 25 degrees here, so 12.5 gives 0.5, and 30 or -40 is clamped to the end of the
    // range.
    for (Case c : {Case{12.5f, 0.5f}, Case{30.0f, 1.0f}, Case{-12.5f, -0.5f}, Case{-40.0f, -1.0f}}) {
        Frame(TiltedUpDown(c.tilt));
        EXPECT_NEAR(CrossPlatformInputManager::GetAxis("Mouse Y"), c.value, 1e-4f) << "tilt " << c.tilt;
    }
    // A zero vector has no direction to take an angle from, yet the axis must return to exactly 0.
    Frame(Vector3::zero());
    EXPECT_EQ(CrossPlatformInputManager::GetAxis("Mouse Y"), 0.0f) << "a zero reading is level";
}

TEST_F(TiltInputTest, WithLiveTiltOffTheAxisHoldsTheCalibrationResidual) {
    TiltInput* tilt = MakeTilt("Mouse X", TiltInput::AxisOptions::ForwardAxis);
    engine.input().acceleration = TiltedLeftRight(5.5f);
    tilt->resetTiltAngle_ForwardAxis();
    tilt->isLeftRightEnable = false;
    Frame(TiltedLeftRight(25));
    // Live tilt would give (25 - 5) / 25 = 0.8; the frame writes the stored residual instead.
    EXPECT_NEAR(CrossPlatformInputManager::GetAxis("Mouse X"), 0.5f / 25.0f, 1e-4f);
    tilt->isLeftRightEnable = true;
    Frame(TiltedLeftRight(17.5f));  // 12.5 past the calibrated level
    EXPECT_NEAR(CrossPlatformInputManager::GetAxis("Mouse X"), 0.5f, 1e-4f);
}

TEST_F(TiltInputTest, DisablingUnregistersTheAxisAndAZeroFullTiltReadsMinusOne) {
    TiltInput* tilt = MakeTilt("Mouse X", TiltInput::AxisOptions::ForwardAxis);
    EXPECT_TRUE(CrossPlatformInputManager::AxisExists("Mouse X"));
    tilt->object().SetActive(false);
    EXPECT_FALSE(CrossPlatformInputManager::AxisExists("Mouse X"));
    // An empty range gives the low end, even for a positive angle.
    EXPECT_FLOAT_EQ(TiltInput::AxisValue(3.0f, 0.0f), -1.0f);
}

TEST_F(TiltInputTest, MouseMappingsWriteTheVirtualMouseScaledByScreenWidth) {
    SceneObject* o = engine.CreateObject("TiltMouse");
    o->SetActive(false);
    auto* tilt = o->AddComponent<TiltInput>();
    tilt->mapping.type = TiltInput::MappingType::MousePositionY;
    o->SetActive(true);
    engine.input().screenWidth = 1000;
    engine.input().acceleration = TiltedLeftRight(0);
    tilt->resetTiltAngle_ForwardAxis();
    Frame(TiltedLeftRight(12.5f));
    // Half tilt times the width of 1000 gives 500; the y position is scaled by width too.
    EXPECT_NEAR(CrossPlatformInputManager::mousePosition().y, 500.0f, 0.01f);
    EXPECT_FALSE(CrossPlatformInputManager::AxisExists("")) << "a mouse mapping registers no axis";
}

}  // namespace
}  // namespace tv
