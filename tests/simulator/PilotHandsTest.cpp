// The automatic pilot's taps: held in turn, the on-off arrows give on average the bank and
// pitch asked, never tapped quicker than a player taps, and what no taps can give is asked for
// as near as they can.

#include <gtest/gtest.h>

#include <vector>

#include "simulator/PilotHands.h"

namespace tv::test {
namespace {

// The arrows in button mode: none, right, left (a turn pitches the nose up 0.15), up, down.
const std::vector<Vector2> kArrows{{0, 0}, {1, -0.15f}, {-1, -0.15f}, {0, 1}, {0, -1}};

struct Taps {
    Vector2 average;
    float shortestHold = 1e9f;
};

Taps Hold(Vector2 want, float rampRate, double seconds, double dt = 1.0 / 60.0) {
    TapModulator taps;
    Taps out;
    Vector2 sum;
    int holding = -1;
    double heldFor = 0, total = 0;
    for (double t = 0; t < seconds; t += dt) {
        int k = taps.Next(want, kArrows, rampRate, 2.0f, static_cast<float>(dt));
        if (k != holding) {
            if (holding >= 0 && t > 0.5 && heldFor > 0)
                out.shortestHold = std::min(out.shortestHold, static_cast<float>(heldFor));
            holding = k;
            heldFor = 0;
        }
        heldFor += dt;
        sum += kArrows[static_cast<size_t>(k)] * static_cast<float>(dt);
        total += dt;
    }
    out.average = sum / static_cast<float>(total);
    return out;
}

TEST(TapModulator, HeldInTurnTheArrowsGiveTheBankAndPitchAskedOnAverage) {
    struct Case {
        Vector2 want;
    };
    for (Vector2 want : {Vector2{0.5f, 0.0f}, Vector2{-0.3f, 0.2f}, Vector2{0.0f, -0.6f},
                         Vector2{0.8f, -0.3f}, Vector2{0.0f, 0.0f}}) {
        Taps taps = Hold(want, 0.0f, 30.0);
        EXPECT_NEAR(taps.average.x, want.x, 0.03f) << want.x << ", " << want.y;
        EXPECT_NEAR(taps.average.y, want.y, 0.03f) << want.x << ", " << want.y;
        EXPECT_GE(taps.shortestHold, TapModulator::kShortestTap - 1e-3f) << "no taps quicker than a player's";
    }
    // A steady full turn is a held arrow.
    Taps full = Hold({1.0f, -0.15f}, 0.0f, 10.0);
    EXPECT_NEAR(full.average.x, 1.0f, 1e-3f);
}

TEST(TapModulator, WhatTheArrowsCannotGiveIsAskedAsNearAsTheyCan) {
    // Inside the arrows' reach: asked as it is.
    Vector2 inside = TapModulator::Reachable({0.3f, 0.2f}, kArrows, 2.0f);
    EXPECT_NEAR(inside.x, 0.3f, 1e-5f);
    EXPECT_NEAR(inside.y, 0.2f, 1e-5f);
    // A full turn with the nose well up is out of reach: the nearest mix of turning and
    // pulling up, nearer the turn the more the bank weighs.
    Vector2 bankFirst = TapModulator::Reachable({1.0f, -0.6f}, kArrows, 4.0f);
    Vector2 climbFirst = TapModulator::Reachable({1.0f, -0.6f}, kArrows, 0.25f);
    EXPECT_GT(bankFirst.x, climbFirst.x);
    EXPECT_LT(climbFirst.y, bankFirst.y);
    for (Vector2 v : {bankFirst, climbFirst}) {
        // On the edge between the right arrow and the down arrow.
        EXPECT_NEAR(v.y, -1.0f + 0.85f * v.x, 1e-4f);
        EXPECT_GE(v.x, 0.0f);
        EXPECT_LE(v.x, 1.0f);
    }
    // Held long, the taps then give what is reachable, not more.
    Taps taps = Hold({1.0f, -0.6f}, 0.0f, 30.0);
    Vector2 reach = TapModulator::Reachable({1.0f, -0.6f}, kArrows, 2.0f);
    EXPECT_NEAR(taps.average.x, reach.x, 0.03f);
    EXPECT_NEAR(taps.average.y, reach.y, 0.03f);
}

TEST(TapModulator, KeysThatTiltByDegreesStillGiveTheAskOnAverage) {
    // Tilt by keys: each axis on its own, the tilt easing to a full one in a sixth of a second.
    std::vector<Vector2> keys;
    for (int r = -1; r <= 1; ++r)
        for (int p = -1; p <= 1; ++p) keys.push_back({static_cast<float>(r), static_cast<float>(p)});
    TapModulator taps;
    Vector2 sum;
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 60 * 30; ++i) {
        taps.Next({0.4f, -0.25f}, keys, 6.0f, 2.0f, dt);
        sum += taps.delivered() * dt;
    }
    Vector2 average = sum / 30.0f;
    EXPECT_NEAR(average.x, 0.4f, 0.03f);
    EXPECT_NEAR(average.y, -0.25f, 0.03f);
}

}  // namespace
}  // namespace tv::test
