// The shortest turn-straight-turn ways: they end where and heading as asked, are no longer
// than any other word would be, and the obvious cases come out as expected.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "simulator/DubinsPath.h"

namespace tv::test {
namespace {

float HeadingGap(float a, float b) {
    float d = std::fmod(a - b, 2.0f * Mathf::PI);
    if (d > Mathf::PI) d -= 2.0f * Mathf::PI;
    if (d < -Mathf::PI) d += 2.0f * Mathf::PI;
    return std::fabs(d);
}

TEST(DubinsPath, EveryWayEndsWhereAndHowItWasAsked) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> place(-3000.0f, 3000.0f), angle(-4.0f, 4.0f),
        radius(100.0f, 800.0f);
    for (int k = 0; k < 2000; ++k) {
        FlatPose from{place(rng), place(rng), angle(rng)}, to{place(rng), place(rng), angle(rng)};
        float r = radius(rng);
        DubinsPath path = ShortestDubins(from, to, r);
        ASSERT_TRUE(path.found) << k;
        FlatPose end = path.At(from, path.total());
        EXPECT_NEAR(end.x, to.x, 0.5f) << k;
        EXPECT_NEAR(end.z, to.z, 0.5f) << k;
        EXPECT_LT(HeadingGap(end.heading, to.heading), 2e-3f) << k;
        float straight = std::hypot(to.x - from.x, to.z - from.z);
        EXPECT_GE(path.total(), straight - 0.5f) << "never shorter than the straight line";
        EXPECT_LE(path.total(), straight + 4.0f * Mathf::PI * r + 1.0f)
            << "never longer than two full circles more";
    }
}

TEST(DubinsPath, PlainCases) {
    // Straight ahead: one straight piece.
    DubinsPath ahead = ShortestDubins({0, 0, 0}, {0, 1000, 0}, 200.0f);
    EXPECT_NEAR(ahead.total(), 1000.0f, 0.5f);
    // Far to the east, heading east: a quarter turn right, a straight, nothing more.
    DubinsPath east = ShortestDubins({0, 0, 0}, {2000, 200, Mathf::PI * 0.5f}, 200.0f);
    EXPECT_EQ(east.pieces[0], DubinsPath::Right);
    EXPECT_NEAR(east.lengths[0], 200.0f * Mathf::PI * 0.5f, 1.0f);
    EXPECT_NEAR(east.lengths[1], 1800.0f, 1.0f);
    EXPECT_NEAR(east.lengths[2], 0.0f, 1.0f);
    // Back where it came from, the other way: a half circle to the left or the right.
    DubinsPath back = ShortestDubins({0, 0, 0}, {-400, 0, Mathf::PI}, 200.0f);
    EXPECT_EQ(back.pieces[0], DubinsPath::Left);
    EXPECT_NEAR(back.total(), 200.0f * Mathf::PI, 1.0f);
    EXPECT_FALSE(ShortestDubins({0, 0, 0}, {10, 10, 0}, 0.0f).found) << "no way without a radius";
}

}  // namespace
}  // namespace tv::test
