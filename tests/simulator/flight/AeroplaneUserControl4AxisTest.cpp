/*
 * Checks how the on-screen buttons replace the tilt axes, how turns reach the animator and how the
 * Tab key slows the game. ApplyButtons is tested alone on a bare control, while the other tests
 * fly a loaded plane. The button flags are static and shared by all controls, so a test that sets
 * them affects whatever reads them next.
 */
#include <gtest/gtest.h>

#include "FlightFixture.h"
#include "platform/anim/Animator.h"
#include "simulator/flight/AeroplaneUserControl4Axis.h"

namespace tv::test {
namespace {

using Control = AeroplaneUserControl4Axis;

class ButtonOverrideTest : public ::testing::Test {
  protected:
    // Reset before and after each test, so flags left by earlier tests cannot leak in and these
    // cannot leak out.
    void SetUp() override { ResetFlightInput(); }
    void TearDown() override { ResetFlightInput(); }
    Control control;
};

TEST_F(ButtonOverrideTest, ButtonsOverrideTheAxesOnlyInButtonMode) {
    struct Case {
        bool up, low, left, right, uppress;
        float roll, pitch;
    };
    Control::Controls = true;
    // Both values differ from anything the buttons produce, so an axis that passes through
    // unchanged can be recognised.
    const Control::Axes tilt{0.3f, 0.7f};
    // In the first row up and left are both held, and the turn sets the pitch to -0.4 instead of
    // 1. In the last row nothing is held: roll drops to 0 while pitch keeps the tilt's 0.7.
    for (Case c : {Case{true, false, true, false, false, -1.0f, -0.4f},  // the turn wins over up
                   Case{false, false, false, false, true, 0.0f, 0.0f},   // steered back to level
                   Case{true, false, false, false, false, 0.0f, 1.0f},
                   Case{false, true, false, false, false, 0.0f, -1.0f},
                   Case{false, false, false, true, false, 1.0f, -0.4f},
                   Case{false, false, false, false, false, 0.0f, 0.7f}}) {
        Control::up = c.up;
        Control::Low = c.low;
        Control::Left = c.left;
        Control::Right = c.right;
        Control::uppress = c.uppress;
        Control::Axes out = control.ApplyButtons(tilt, true);
        EXPECT_FLOAT_EQ(out.roll, c.roll) << c.up << c.low << c.left << c.right << c.uppress;
        EXPECT_FLOAT_EQ(out.pitch, c.pitch) << c.up << c.low << c.left << c.right << c.uppress;
    }
    // A held button alone is not enough: the second argument and Controls must both be true, and
    // each is switched off in turn here.
    Control::Left = true;
    EXPECT_FLOAT_EQ(control.ApplyButtons(tilt, false).roll, 0.3f) << "tilt mode keeps the tilt";
    Control::Controls = false;
    EXPECT_FLOAT_EQ(control.ApplyButtons(tilt, true).roll, 0.3f) << "button steering not active";
}

TEST(AeroplaneUserControl4AxisFlight, TurnButtonsReachTheVisualBodysAnimator) {
    FlightGround ground("Aeroplane1");
    ASSERT_TRUE(ground.loaded);
    Animator* animator = ground.controller->planeRotatingBody->object().GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    Control::Left = true;
    ground.Frames(1);
    EXPECT_TRUE(animator->GetBool("LeftTurn"));
    EXPECT_FALSE(animator->GetBool("RightTurn"));
    // Left is released before right is pressed, so the next frame must also clear the animator's
    // earlier turn.
    Control::Left = false;
    Control::Right = true;
    ground.Frames(1);
    EXPECT_FALSE(animator->GetBool("LeftTurn"));
    EXPECT_TRUE(animator->GetBool("RightTurn"));
}

TEST(AeroplaneUserControl4AxisFlight, TabSlowsTheGameWhileHeldAndRestoresItsScale) {
    FlightGround ground("Aeroplane1");
    ASSERT_TRUE(ground.loaded);
    // A starting scale other than 1 tells a restored scale apart from one simply set back to
    // normal.
    ground.engine.setTimeScale(0.5f);
    ground.engine.input().SetKey(KeyCode::Tab, true);
    ground.Seconds(8);  // at 0.5 scale: four game seconds, physics steps run
    EXPECT_FLOAT_EQ(ground.engine.timeScale(), Control::kSlowMotionScale);
    // Held for many more frames, so that saving the scale again while slowed would show as a wrong
    // value after the release.
    ground.Frames(200);
    EXPECT_FLOAT_EQ(ground.engine.timeScale(), Control::kSlowMotionScale) << "held: still slow";
    ground.engine.input().SetKey(KeyCode::Tab, false);
    ground.Frames(1);
    EXPECT_FLOAT_EQ(ground.engine.timeScale(), 0.5f) << "released: the scale from before the press";
    ground.Frames(60);
    EXPECT_FLOAT_EQ(ground.engine.timeScale(), 0.5f);
}

TEST(AeroplaneUserControl4AxisFlight, TabReleaseNeverUndoesAPauseSetMeanwhile) {
    FlightGround ground("Aeroplane1");
    ASSERT_TRUE(ground.loaded);
    ground.engine.input().SetKey(KeyCode::Tab, true);
    ground.Frames(2);
    ASSERT_FLOAT_EQ(ground.engine.timeScale(), Control::kSlowMotionScale);
    // Changed by something other than the key while it is held. The control must then neither slow
    // the game again nor put back the scale it saved.
    ground.engine.setTimeScale(0.001f);  // the level pauses while Tab is down
    ground.Frames(300);
    EXPECT_FLOAT_EQ(ground.engine.timeScale(), 0.001f) << "the pause stands while Tab is still held";
    ground.engine.input().SetKey(KeyCode::Tab, false);
    ground.Frames(2);
    EXPECT_FLOAT_EQ(ground.engine.timeScale(), 0.001f) << "and after it is released";
}

}  // namespace
}  // namespace tv::test
