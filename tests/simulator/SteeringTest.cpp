// Steering on the shipped level scene and its worlds, in both steering modes: the arrow keys
// (which a gamepad's d-pad and stick arrive as) bank the plane on every level, also where the
// level still holds its arrow buttons back for its hints; the hints bring the arrows in; the
// pause panel's toggles show the stored mode and change the panel at once.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/ui/Toggle.h"
#include "simulator/GamePlayFixture.h"

namespace tv::test {
namespace {

constexpr int kButtons = 1, kTilt = 0;

Json ShippedWithWorlds() {
    std::ifstream in(Assets::Folder() + "/scenes/Game_Play.json");
    return Json::parse(in);
}

class SteeringTest : public GamePlayFixture {
  protected:
    static constexpr const char* kArrows = "Canvas/PlayPanel/AeroPlaneControl/Buttons/";

    Game_Manager& Fly(int level, int mode) {
        Prefs::SetInt(Keys::MobileControlType, mode);
        Game_Manager& gm = Open(level, 0, ShippedWithWorlds());
        Wait(4.5);  // the start cut-scene, where the level has one
        SpeedSlider().setValue(SpeedSlider().maxValue);
        // Off the runway, or on from the air: the controls unlock above speed 50.
        auto flying = [&] { return gm.isTitleAnimated && Plane().Altitude() > 15.0f; };
        for (int i = 0; i < 60 * 40 && !flying(); ++i) Frames(1);
        EXPECT_TRUE(flying()) << "level " << level << ": not flying, or the controls never unlocked";
        Wait(1.0);
        return gm;
    }
    void Key(KeyCode key, bool down) {
        engine_->input().BeginFrame();
        engine_->input().SetKey(key, down);
        engine_->Step(kFrame);
    }
    bool ArrowShown(const char* name) { return Shown(std::string(kArrows) + name); }
};

TEST_F(SteeringTest, HeldRightBanksThePlaneOnEveryEarlyLevelInEitherMode) {
    struct Case {
        int level, mode;
    };
    for (Case c : {Case{1, kButtons}, Case{2, kButtons}, Case{3, kButtons}, Case{1, kTilt}, Case{2, kTilt},
                   Case{3, kTilt}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) +
                     (c.mode == kButtons ? ", arrow buttons" : ", tilt"));
        Fly(c.level, c.mode);
        float before = Plane().RollAngle();
        Key(KeyCode::RightArrow, true);
        Wait(1.5);
        float held = Plane().RollAngle();
        Key(KeyCode::RightArrow, false);
        EXPECT_GT(held - before, 0.3f)
            << "roll " << before << " rad before, " << held << " after 1.5 s of Right";
        Wait(3.0);
        EXPECT_LT(std::fabs(Plane().RollAngle()), std::fabs(held)) << "let go, the plane levels out";
    }
}

TEST_F(SteeringTest, TheHintsBringTheArrowsInOnlyInButtonMode) {
    Open(1, 0, ShippedWithWorlds());
    Frames(2);
    for (const char* a : {"Up", "Down", "Left", "Right"}) EXPECT_FALSE(ArrowShown(a)) << a;
    auto hint = [&](const char* name) {
        Player().OnTriggerEnter(ColliderOf(std::string("Level01/Hints/") + name));
    };
    hint("Tutorial");
    EXPECT_TRUE(ArrowShown("Up"));
    EXPECT_FALSE(ArrowShown("Left"));
    Wait(4.1);
    EXPECT_TRUE(ArrowShown("Down"));
    hint("UpAeroplane");
    EXPECT_FALSE(ArrowShown("Right")) << "not while the hint still flies the plane";
    Wait(3.1);
    EXPECT_TRUE(ArrowShown("Left"));
    EXPECT_TRUE(ArrowShown("Right"));

    // Level 2 brings its turn arrows with the flight display; tilt mode never shows them.
    Open(2, 0, ShippedWithWorlds());
    Frames(2);
    EXPECT_FALSE(On(std::string(kArrows) + "Right"));
    Wait(4.5);
    ASSERT_TRUE(Shown("Canvas/PlayPanel"));
    EXPECT_TRUE(ArrowShown("Left"));
    EXPECT_TRUE(ArrowShown("Right"));
    Prefs::SetInt(Keys::MobileControlType, kTilt);
    Open(1, 0, ShippedWithWorlds());
    hint("Tutorial");
    Wait(4.1);
    hint("UpAeroplane");
    Wait(3.1);
    for (const char* a : {"Up", "Down", "Left", "Right", "Backdrop"}) EXPECT_FALSE(ArrowShown(a)) << a;
}

TEST_F(SteeringTest, ThePauseTogglesShowTheStoredModeAndChangeThePanelAtOnce) {
    Prefs::SetInt(Keys::MobileControlType, kTilt);
    Game_Manager& gm = Open(3, 0, ShippedWithWorlds());
    Wait(4.5);
    auto toggle = [&](const char* name) {
        return Deref(Obj(std::string("Canvas/PausePanel/") + name).GetComponent<Toggle>()).isOn();
    };
    EXPECT_FALSE(toggle("TouchSteer"));
    EXPECT_TRUE(toggle("TiltSteer"));
    EXPECT_TRUE(Shown("TiltSteerInputH"));
    EXPECT_FALSE(ArrowShown("Right"));

    gm.ToggleTouchControl(true);
    EXPECT_EQ(Prefs::GetInt(Keys::MobileControlType), kButtons);
    EXPECT_TRUE(toggle("TouchSteer"));
    EXPECT_FALSE(toggle("TiltSteer"));
    EXPECT_TRUE(ArrowShown("Right"));
    EXPECT_FALSE(Shown("TiltSteerInputH"));
    EXPECT_TRUE(AeroplaneUserControl4Axis::Controls);

    gm.ToggleTiltControl(true);
    EXPECT_EQ(Prefs::GetInt(Keys::MobileControlType), kTilt);
    EXPECT_FALSE(ArrowShown("Right"));
    EXPECT_TRUE(Shown("TiltSteerInputH"));
    EXPECT_FALSE(AeroplaneUserControl4Axis::Controls);
}

}  // namespace
}  // namespace tv::test
