// The flight test ground as shipped: it loads, flies and survives being loaded again.

#include <gtest/gtest.h>

#include "FlightFixture.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "simulator/buttonscontroller.h"
#include "simulator/flight/FlightTestGround.h"

namespace tv::test {
namespace {

// One engine loads the scene three times, so anything a former load left behind, such as a second
// player plane or a stale controller instance, would show in the next round.
TEST(FlightTestScene, LoadsEachPlaneAndLoadsAgain) {
    Prefs::Use(std::make_unique<MemorySettingsStore>());
    ResetFlightInput();
    Log::Clear();
    Engine engine;
    for (int plane : {0, 4, 2}) {
        Prefs::SetInt(Keys::Plane, plane);
        ASSERT_TRUE(engine.LoadScene("FlightTest"));
        // 60 steps of 0.02 s let each plane run for 1.2 s, so errors from running are caught as
        // well as those from loading.
        for (int i = 0; i < 60; ++i) {
            engine.input().BeginFrame();
            engine.Step(0.02);
        }
        auto* ground = engine.FindObjectOfType<FlightTestGround>();
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->chosenPlane(), plane);
        ASSERT_NE(AeroplaneController::instance(), nullptr);
        EXPECT_EQ(engine.FindObjectsWithTag("Player").size(), 1u) << "only the chosen plane is shown";
    }
    // The log is cleared once, before the loop, so this covers all three loads.
    for (const LogLine& line : Log::Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    ResetFlightInput();
}

class FlightTestControls : public ::testing::Test {
  protected:
    void SetUp() override {
        Prefs::Use(std::make_unique<MemorySettingsStore>());
        ResetFlightInput();
    }
    void TearDown() override { ResetFlightInput(); }
    // The control type is stored before the scene loads, so that it is in place when the scene's
    // components start. A failed ASSERT here leaves only Open, and the calling test goes on.
    void Open(int controlType) {
        Prefs::SetInt(Keys::MobileControlType, controlType);
        ASSERT_TRUE(engine.LoadScene("FlightTest"));
        Frames(5);
    }
    // The callback runs between BeginFrame and Step, so a key it changes is seen by that same
    // step. Without a callback the keys stay as they were, which is how a key is held.
    void Frames(int n, const std::function<void(InputState&)>& input = {}) {
        for (int i = 0; i < n; ++i) {
            engine.input().BeginFrame();
            if (input) input(engine.input());
            engine.Step(0.02);
        }
    }
    // Looks the slider up afresh on each call, because Open may have loaded the scene again and a
    // kept reference would point into the former one.
    Slider& SpeedSlider() {
        return Deref(Deref(engine.FindByPath("Canvas/SpeedSlider")).GetComponent<Slider>());
    }
    Engine engine;
};

TEST_F(FlightTestControls, HeldArrowKeysSteerAndNeverDragTheSpeedSlider) {
    for (int controlType : {1, 0}) {
        Open(controlType);
        auto& ground = Deref(engine.FindObjectOfType<FlightTestGround>());
        ground.SetSlider(1.0f);
        // With the focus on the slider, an arrow key could also move its handle. The slider starts
        // at its top, so that a drag by the Down key would show as a value below 1.
        engine.System<UiSystem>().SetFocus(&SpeedSlider());
        Frames(1, [](InputState& in) { in.SetKey(KeyCode::DownArrow, true); });
        Frames(150);  // held for 3 s
        EXPECT_TRUE(AeroplaneUserControl4Axis::Low) << "mode " << controlType;
        EXPECT_FLOAT_EQ(SpeedSlider().value(), 1.0f) << "mode " << controlType;
        Frames(1, [](InputState& in) { in.SetKey(KeyCode::DownArrow, false); });
        Frames(1, [](InputState& in) { in.SetKey(KeyCode::LeftArrow, true); });
        Frames(1, [](InputState& in) { in.SetKey(KeyCode::LeftArrow, false); });
        EXPECT_FLOAT_EQ(SpeedSlider().value(), 1.0f) << "mode " << controlType;
        // Down was let go before the Left tap, so its flag must be clear by now.
        EXPECT_FALSE(AeroplaneUserControl4Axis::Low);
    }
}

TEST_F(FlightTestControls, TheOnScreenArrowsSteerInButtonMode) {
    Open(1);
    auto* panel = engine.FindObjectOfType<buttonscontroller>();
    ASSERT_NE(panel, nullptr) << "the flight test ground has the level's arrow panel";
    UiSystem& ui = engine.System<UiSystem>();
    struct Case {
        Vector2 at;  // the button's middle on the 1920 x 1080 canvas
        bool* flag;
    };
    using F = AeroplaneUserControl4Axis;
    // The four points form a cross around (300, 270): up and down lie 150 away from it, left and
    // right 170.
    for (Case c : {Case{{300, 420}, &F::up}, Case{{300, 120}, &F::Low}, Case{{130, 270}, &F::Left},
                   Case{{470, 270}, &F::Right}}) {
        // The flag is read after a frame with the pointer down and again after one with it up, so
        // it must follow the hold and not latch on a click.
        ui.PointerDown(c.at);
        Frames(1);
        EXPECT_TRUE(*c.flag) << c.at.x << ", " << c.at.y;
        ui.PointerUp(c.at);
        Frames(1);
        EXPECT_FALSE(*c.flag) << c.at.x << ", " << c.at.y;
    }
    // The switch below the arrows goes to tilt steering and hides them.
    ui.PointerDown({300, 560});
    // Press and release come with no frame between them, and that still has to count as a click.
    ui.PointerUp({300, 560});
    Frames(1);
    EXPECT_EQ(Prefs::GetInt(Keys::MobileControlType), 0);
    // Checks the state in the hierarchy, so hiding a parent of the arrows counts as hiding them.
    EXPECT_FALSE(Deref(panel->upBtn.get()).activeInHierarchy());
}

}  // namespace
}  // namespace tv::test
