#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/TiltEmulator.h"

namespace tv::test {
namespace {

// The tilt angles a game reads from the accelerometer (left-right about the screen's
// normal, up-down about its horizontal axis).
float RollOf(Vector3 a) {
    return std::atan2(a.x, -a.y) * Mathf::Rad2Deg;
}
float PitchOf(Vector3 a) {
    return std::atan2(a.z, -a.y) * Mathf::Rad2Deg;
}

TEST(TiltEmulatorTest, ReadingsAreGravityInTheDeviceFrame) {
    TiltEmulator t;
    t.restPitch = 0;
    EXPECT_NEAR((t.Reading(0, 0) - Vector3(0, 0, -1)).magnitude(), 0, 1e-6) << "lying flat";
    t.restPitch = 90;
    EXPECT_NEAR((t.Reading(0, 0) - Vector3(0, -1, 0)).magnitude(), 0, 1e-6) << "upright";
    t.restPitch = 40;
    for (float roll : {-30.0f, 0.0f, 12.5f}) {
        for (float forward : {-20.0f, 0.0f, 25.0f}) {
            Vector3 a = t.Reading(roll, forward);
            EXPECT_NEAR(a.magnitude(), 1.0f, 1e-5);
            EXPECT_NEAR(RollOf(a), roll, 1e-3) << "left-right tilt reads back as the roll";
        }
        // Tilting forward by d moves the up-down angle by -d, wherever it starts.
        EXPECT_NEAR(PitchOf(t.Reading(0, 10)) - PitchOf(t.Reading(0, 0)), -10, 1e-3);
    }
    EXPECT_GT(t.Reading(20, 0).x, 0) << "right edge down: +x";
}

TEST(TiltEmulatorTest, EasesTowardTheTargetLikeARealSensorAtAnyFrameRate) {
    TiltEmulator a, b;
    TiltEmulator::Controls right;
    right.right = true;
    a.Update(right, 1.0f / 60);
    EXPECT_GT(a.angles().x, 0);
    EXPECT_LT(a.angles().x, 0.2f * a.maxTilt) << "no jump";
    for (int i = 1; i < 60; ++i) a.Update(right, 1.0f / 60);
    for (int i = 0; i < 10; ++i) b.Update(right, 1.0f / 10);
    EXPECT_NEAR(a.angles().x, b.angles().x, 1e-3) << "one second at 60 or 10 frames a second";
    EXPECT_NEAR(a.angles().x, a.maxTilt, 0.05f) << "all but settled after a second";
    EXPECT_EQ(a.target(), Vector2(a.maxTilt, 0));

    // One time constant covers about 63 % of the way.
    TiltEmulator c;
    TiltEmulator::Controls back;
    back.back = true;
    c.Update(back, c.smoothing);
    EXPECT_NEAR(c.angles().y, -c.maxTilt * (1 - std::exp(-1.0f)), 1e-3);

    // Opposite keys cancel; sources add up to at most full tilt.
    TiltEmulator d;
    TiltEmulator::Controls mixed;
    mixed.left = mixed.right = true;
    mixed.forward = true;
    mixed.stick = {0, 1};
    d.Update(mixed, 10);
    EXPECT_NEAR(d.angles().x, 0, 1e-4);
    EXPECT_NEAR(d.angles().y, d.maxTilt, 1e-4);

    // A scripted target holds until released.
    d.SetTarget(-10, 5);
    d.Update(mixed, 10);
    EXPECT_NEAR(d.angles().x, -10, 1e-3);
    d.ReleaseTarget();
    d.Update(mixed, 10);
    EXPECT_NEAR(d.angles().x, 0, 1e-3);
}

}  // namespace
}  // namespace tv::test
