/*
 * Checks that the control panel lays itself out for tilt or button steering and that its pointer
 * handlers set the static flags the flight input reads. The stored control type decides the layout
 * when the scene opens, and ChangeControls flips it later. Type 1 means buttons and type 0 means
 * tilt.
 */
#include <gtest/gtest.h>

#include "simulator/GamePlayFixture.h"

namespace tv::test {
namespace {

class ButtonsControllerTest : public GamePlayFixture {
  protected:
    buttonscontroller& Panel() {
        return Deref(Obj("Canvas/PlayPanel/Buttons").GetComponent<buttonscontroller>());
    }
    // Not the opposite of TiltMode: a half-switched panel fails both, so a test must name the
    // layout it expects.
    bool ButtonMode() {
        return On("Canvas/PlayPanel/Buttons/Up") && On("Canvas/PlayPanel/Buttons/Bg") &&
               On("Canvas/PlayPanel/Buttons/TiltMode") && !On("Canvas/PlayPanel/Buttons/ArrowMode") &&
               !Obj("TiltV").activeSelf();
    }
    bool TiltMode() {
        return !On("Canvas/PlayPanel/Buttons/Up") && !On("Canvas/PlayPanel/Buttons/Bg") &&
               !On("Canvas/PlayPanel/Buttons/TiltMode") && On("Canvas/PlayPanel/Buttons/ArrowMode") &&
               Obj("TiltV").activeSelf() && Obj("TiltH").activeSelf();
    }
};

TEST_F(ButtonsControllerTest, TheStoredTypeLaysThePanelOut) {
    // Stored before Open, because the panel takes its layout from this value while the scene
    // starts.
    Prefs::SetInt(Keys::MobileControlType, 0);
    Open(3, 0);
    EXPECT_TRUE(TiltMode());
    EXPECT_FALSE(AeroplaneUserControl4Axis::Controls);
    EXPECT_TRUE(AeroplaneUserControl4Axis::uppress);
    Prefs::SetInt(Keys::MobileControlType, 1);
    Open(3, 0);
    EXPECT_TRUE(ButtonMode());
    EXPECT_TRUE(AeroplaneUserControl4Axis::Controls);
}

TEST_F(ButtonsControllerTest, ChangeControlsFlipsTheModeAndAnOddStoredValueGoesToTilt) {
    Open(3, 0);
    // A stored 2 is neither mode and ends as 0, while 0 and 1 swap.
    for (auto [stored, mode] : {std::pair{2, 0}, {0, 1}, {1, 0}}) {
        Prefs::SetInt(Keys::MobileControlType, stored);
        Panel().ChangeControls();
        EXPECT_EQ(Prefs::GetInt(Keys::MobileControlType), mode) << "from " << stored;
        EXPECT_EQ(AeroplaneUserControl4Axis::Controls, mode == 1);
        EXPECT_TRUE(mode == 1 ? ButtonMode() : TiltMode()) << "from " << stored;
    }
}

TEST_F(ButtonsControllerTest, ThePointerHandlersWriteTheFlags) {
    Open(3, 0);
    using F = AeroplaneUserControl4Axis;
    buttonscontroller& b = Panel();
    b.Down_pointerDown();
    // Pressed while down is already held, so both flags are true together. Releasing up then
    // clears only its own flag and leaves Low set.
    b.UP_pointerDown();
    EXPECT_TRUE(F::up);
    EXPECT_TRUE(F::Low);
    EXPECT_FALSE(F::uppress);
    b.UP_pointerUp();
    EXPECT_TRUE(F::uppress) << "released up while down is held";
    EXPECT_TRUE(F::Low);
    EXPECT_FALSE(F::up);
    b.Left_pointerDown();
    b.Right_pointerDown();
    EXPECT_TRUE(F::Left && F::Right);
    b.Left_pointerUp();
    b.Right_pointerUp();
    EXPECT_FALSE(F::Left || F::Right);
}

}  // namespace
}  // namespace tv::test
