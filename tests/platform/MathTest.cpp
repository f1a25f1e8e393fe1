#include <gtest/gtest.h>

#include "platform/Math.h"

namespace tv {
namespace {

void ExpectVec(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Rotating the forward axis by Euler angles (z, then x, then y) in our left-handed space.
struct EulerCase {
    Vector3 euler;
    Vector3 forward;  // where +z goes
    Vector3 up;       // where +y goes
};

TEST(MathTest, EulerAnglesTurnAxesAsTheConventionSays) {
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},   // yaw right: forward turns to +x
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},  // pitch down: nose goes to -y
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},  // roll: up turns to -x (clockwise seen along +z)
        {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}},
        {{30, 90, 0}, {0.866025f, -0.5f, 0}, {0.5f, 0.866025f, 0}},
    };
    for (auto& c : cases) {
        Quaternion q = Quaternion::Euler(c.euler);
        ExpectVec(q * Vector3::forward(), c.forward);
        ExpectVec(q * Vector3::up(), c.up);
    }
}

TEST(MathTest, EulerAnglesReadBackInZeroTo360) {
    const Vector3 cases[] = {{10, 20, 30},   {-10, 0, 0}, {0, -90, 0},
                             {350, 10, 315}, {0, 0, 40},  {45, 270, 180}};
    for (Vector3 e : cases) {
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        // The same rotation, whatever the representation.
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(back), Quaternion::Euler(e)), 0.01f);
    }
    ExpectVec(Quaternion::Euler(-10, 0, 0).eulerAngles(), {350, 0, 0});
    ExpectVec(Quaternion::Euler(0, 0, 315).eulerAngles(), {0, 0, 315}, 1e-3f);
    ExpectVec(Quaternion::Euler(10, 20, 30).eulerAngles(), {10, 20, 30}, 1e-3f);
}

TEST(MathTest, LookRotationTable) {
    struct Case {
        Vector3 forward, up, expectUp;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 1, 0}},
        {{0, 0, -1}, {0, 1, 0}, {0, 1, 0}},
        {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}},  // up parallel to forward: still a valid rotation
        {{1, 1, 0}, {0, 1, 0}, {-0.707107f, 0.707107f, 0}},
    };
    for (auto& c : cases) {
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        ExpectVec(q * Vector3::forward(), c.forward.normalized());
        ExpectVec(q * Vector3::up(), c.expectUp);
    }
    ExpectVec(Quaternion::LookRotation({0, 0, 0}) * Vector3::forward(), {0, 0, 1});
    ExpectVec(Quaternion::LookRotation({1, 0, 0}).eulerAngles(), {0, 90, 0}, 1e-3f);
}

TEST(MathTest, SlerpAndAngle) {
    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    ExpectVec(Quaternion::Slerp(a, b, 0.5f).eulerAngles(), {0, 45, 0}, 1e-3f);
    ExpectVec(Quaternion::Slerp(a, b, 2.0f).eulerAngles(), {0, 90, 0}, 1e-3f);  // clamped
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    // Shortest way: from 350 to 10 degrees goes through 0.
    Quaternion mid = Quaternion::Slerp(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 0.5f);
    EXPECT_LT(Quaternion::Angle(mid, Quaternion::identity()), 0.01f);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
    EXPECT_EQ(Vector3::Angle({0, 0, 0}, {0, 1, 0}), 0.0f);
}

TEST(MathTest, InverseTransformDirectionUndoesTheRotation) {
    Quaternion q = Quaternion::Euler(20, 70, 10);
    Vector3 d{0.3f, -0.4f, 0.85f};
    ExpectVec(Quaternion::Inverse(q) * (q * d), d);
    // A plane yawed 90 degrees right: world +x is its forward.
    ExpectVec(Quaternion::Inverse(Quaternion::Euler(0, 90, 0)) * Vector3{1, 0, 0}, {0, 0, 1});
}

TEST(MathTest, DeltaAngleTable) {
    struct Case {
        float a, b, d;
    } cases[] = {{0, 10, 10},   {10, 0, -10},   {350, 10, 20}, {10, 350, -20},
                 {0, 180, 180}, {0, 190, -170}, {720, 0, 0},   {-90, 90, 180}};
    for (auto& c : cases) EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.d, 1e-4f) << c.a << " -> " << c.b;
}

TEST(MathTest, SmoothDampApproachesWithoutOvershoot) {
    float v = 0, x = 0;
    float prev = 0;
    for (int i = 0; i < 200; ++i) {
        x = Mathf::SmoothDamp(x, 10.0f, v, 0.3f, Mathf::Infinity, 0.02f);
        EXPECT_LE(x, 10.0f);
        EXPECT_GE(x, prev);
        prev = x;
    }
    EXPECT_NEAR(x, 10.0f, 1e-2f);
    // One known step: from 0 toward 1 with smooth time 1 and a 0.1 s step.
    float vel = 0;
    EXPECT_NEAR(Mathf::SmoothDamp(0.0f, 1.0f, vel, 1.0f, Mathf::Infinity, 0.1f), 0.0175f, 1e-3f);
    // The speed limit holds.
    vel = 0;
    float limited = Mathf::SmoothDamp(0.0f, 100.0f, vel, 0.1f, 1.0f, 0.1f);
    EXPECT_LE(limited, 0.11f);
}

TEST(MathTest, NormalizeOfATinyVectorIsZero) {
    EXPECT_EQ((Vector3{1e-6f, 0, 0}).normalized(), Vector3::zero());
    ExpectVec((Vector3{3, 0, 4}).normalized(), {0.6f, 0, 0.8f});
}

}  // namespace
}  // namespace tv
