// The five planes of the game, flown on the physics from a flat runway.

#include <gtest/gtest.h>

#include "FlightFixture.h"

namespace tv::test {
namespace {

// The parameter is the plane's template name, which FlightGround puts into its scene.
class PlaneFlightTest : public ::testing::TestWithParam<const char*> {};

// Adds each comparison as 0 or 1, so the result is the number of error lines since the log was
// last cleared, which FlightGround does before loading.
int ErrorLines() {
    int n = 0;
    for (const LogLine& line : Log::Lines()) n += line.level == LogLevel::Error;
    return n;
}

TEST_P(PlaneFlightTest, TakesOffPastFiftyAndClimbs) {
    FlightGround ground(GetParam());
    ASSERT_TRUE(ground.loaded) << Log::Lines().back().text;
    float start = ground.Height();
    ground.Slider(1.0f);
    // speedAt50 stays at -1 until the speed first passes 50, then keeps that second. The check
    // after the loop uses the sign to tell whether it ever happened.
    float lastHeight = start, speedAt50 = -1;
    for (int s = 0; s < 30; ++s) {
        ground.Seconds(1);
        if (speedAt50 < 0 && ground.Speed() > 50) speedAt50 = static_cast<float>(s + 1);
        // Checked every second, so a run stops at the first error and prints the newest log line
        // instead of flying on.
        ASSERT_EQ(ErrorLines(), 0) << Log::Lines().back().text;
        if (s < 3) {
            EXPECT_LT(ground.Height(), start + 1.0f) << "still on the runway at " << s + 1 << " s";
        }
    }
    EXPECT_GT(speedAt50, 0) << "never passed 50";
    EXPECT_GT(ground.controller->m_AeroFactor, 0.9f);
    EXPECT_GT(ground.Height(), start + 20.0f) << "lifted off";
    lastHeight = ground.Height();
    // The height is taken at 30 s and compared 3 s later, which shows a climb and not just a
    // height once reached.
    ground.Seconds(3);
    EXPECT_GT(ground.Height(), lastHeight) << "still climbing at full slider";
    EXPECT_LT(std::fabs(ground.Bank()), 5.0f) << "wings level with the controls released";
}

TEST_P(PlaneFlightTest, TheSlidersBottomSlowsThePlaneAtLeastAsMuchAsJustAboveIt) {
    // From cruise, ten seconds after the slider was lowered (a landing's "lower the speed").
    float speed[2] = {0, 0};
    // Each round flies a fresh ground through the same take-off, so the two speeds differ only by
    // the slider: a tenth up first, then the very bottom. The margin of 1 leaves room for small
    // differences between the runs.
    for (int k = 0; k < 2; ++k) {
        FlightGround ground(GetParam());
        ASSERT_TRUE(ground.loaded);
        ground.TakeOff(25);
        ground.Slider(k == 0 ? 0.1f : 0.0f);
        ground.Seconds(10);
        speed[k] = ground.Speed();
    }
    EXPECT_LE(speed[1], speed[0] + 1.0f) << "bottom " << speed[1] << ", a tenth up " << speed[0];
}

TEST_P(PlaneFlightTest, HeldTurnButtonBanksNearThirtyFiveAndTurnsThenLevels) {
    FlightGround ground(GetParam());
    ASSERT_TRUE(ground.loaded);
    ground.TakeOff(25);
    ground.Slider(0.9f);
    // No FlightTestGround runs here to set these flags, so the test sets them itself before it
    // holds a turn button.
    AeroplaneUserControl4Axis::Controls = true;
    AeroplaneUserControl4Axis::uppress = true;

    // The left turn starts from the level flight that the right turn ends in. The sign factor lets
    // both directions share the same bounds.
    for (bool right : {true, false}) {
        float heading = ground.Heading();
        (right ? AeroplaneUserControl4Axis::Right : AeroplaneUserControl4Axis::Left) = true;
        ground.Seconds(6);
        float bank = ground.Bank() * (right ? 1.0f : -1.0f);
        EXPECT_GT(bank, 28.0f) << (right ? "right" : "left");
        EXPECT_LT(bank, 42.0f) << (right ? "right" : "left");
        // DeltaAngle takes the short way round, so a heading going from 350 to 20 counts as 30 and
        // not -330.
        float turned = Mathf::DeltaAngle(heading, ground.Heading()) * (right ? 1.0f : -1.0f);
        EXPECT_GT(turned, 30.0f) << "the nose follows the bank";

        (right ? AeroplaneUserControl4Axis::Right : AeroplaneUserControl4Axis::Left) = false;
        ground.Seconds(8);
        EXPECT_LT(std::fabs(ground.Bank()), 5.0f) << "released: back to level";
    }
    EXPECT_GT(ground.controller->Altitude(), 20.0f);
}

TEST_P(PlaneFlightTest, HoldsItsHeightAtCruise) {
    FlightGround ground(GetParam());
    ASSERT_TRUE(ground.loaded);
    ground.TakeOff(25);
    ground.Slider(0.6f);  // the throttle holds, the air brakes trim the speed
    ground.Seconds(10);
    float low = ground.Height(), high = ground.Height();
    // Twenty samples half a second apart cover ten seconds. The spread between lowest and highest
    // also catches a slow swing that the two end heights alone would hide.
    for (int i = 0; i < 20; ++i) {
        ground.Seconds(0.5f);
        low = std::fmin(low, ground.Height());
        high = std::fmax(high, ground.Height());
    }
    EXPECT_LT(high - low, 25.0f) << "height over ten seconds of cruise";
    EXPECT_GT(ground.Speed(), 50.0f);
}

TEST_P(PlaneFlightTest, AirBrakesSlowThePlane) {
    FlightGround ground(GetParam());
    ASSERT_TRUE(ground.loaded);
    ground.TakeOff(25);
    float fast = ground.Speed();
    ground.Slider(0.8f);  // throttle still rising, but drag four times over
    ground.Seconds(6);
    // The throttle is still full, so the lost speed comes from the brakes' drag and not from less
    // power.
    EXPECT_EQ(ground.controller->Throttle(), 1.0f);
    EXPECT_LT(ground.Speed(), fast * 0.8f);
}

// Every test above runs once for each of these names.
INSTANTIATE_TEST_SUITE_P(FivePlanes, PlaneFlightTest,
                         ::testing::Values("Aeroplane1", "Aeroplane2", "Aeroplane3", "Aeroplane4", "A8"));

}  // namespace
}  // namespace tv::test
