/*
 * Checks how the speed slider drives the plane: a value from 0 to 1 becomes an axis from -1 to 1,
 * and at 0.8 or below it also puts on the air brakes. The slider's change event calls the
 * scrollbar, which writes the axis and, once it has found the player's controller, the brake
 * fields. That search runs at intervals, so tests step the engine before they expect a plane.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Slider.h"
#include "simulator/flight/AeroplaneController.h"
#include "simulator/flight/CrossPlatformInputManager.h"
#include "simulator/flight/InputAxisScrollbar.h"

namespace tv {
namespace {

class InputAxisScrollbarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CrossPlatformInputManager::activeInput().Clear();
        SceneObject* o = engine.CreateObject("SpeedSlider");
        // Held inactive until the axis name, the slider and the listener are wired, so the
        // scrollbar does not start half set up.
        o->SetActive(false);
        slider = o->AddComponent<Slider>();
        bar = o->AddComponent<InputAxisScrollbar>();
        bar->axis = "Vertical";
        bar->speedSlider = slider;
        slider->onValueChanged.AddListener([this](float v) { bar->HandleInput(v); });
        o->SetActive(true);
    }
    void TearDown() override { CrossPlatformInputManager::activeInput().Clear(); }
    AeroplaneController* MakePlayer() {
        SceneObject* p = engine.CreateObject("Plane");
        p->tag = "Player";
        p->AddComponent<Rigidbody>()->useGravity = false;
        return p->AddComponent<AeroplaneController>();
    }
    Engine engine;
    Slider* slider = nullptr;
    InputAxisScrollbar* bar = nullptr;
};

TEST_F(InputAxisScrollbarTest, TheSliderWritesTheAxisAndTheAirBrakes) {
    AeroplaneController* plane = MakePlayer();
    engine.Step(0.02);
    // Six steps make 0.12 s, just over one search interval.
    for (int i = 0; i < 6; ++i) engine.Step(0.02);  // the search looks every 0.1 s
    ASSERT_EQ(bar->planeController.get(), plane);

    // 0.81 x 2 - 1 = 0.62, and 0.81 is just above the limit where the brakes come off.
    slider->setValue(0.81f);
    EXPECT_NEAR(CrossPlatformInputManager::GetAxis("Vertical"), 0.62f, 1e-5f);
    EXPECT_FALSE(plane->AirBrakes);
    // The limit itself still brakes. The effect is five times the slider value: 0.8 gives 4 and
    // 0.5 gives 2.5.
    slider->setValue(0.8f);
    EXPECT_TRUE(plane->AirBrakes);
    EXPECT_FLOAT_EQ(plane->m_AirBrakesEffect, 4.0f);
    slider->setValue(0.5f);
    EXPECT_FLOAT_EQ(CrossPlatformInputManager::GetAxis("Vertical"), 0.0f) << "the middle holds the throttle";
    EXPECT_FLOAT_EQ(plane->m_AirBrakesEffect, 2.5f);
}

TEST_F(InputAxisScrollbarTest, BeforeThePlayerIsFoundOnlyTheAxisMoves) {
    // No controller is bound yet, so this must write 0.3 x 2 - 1 = -0.4 without touching a plane.
    slider->setValue(0.3f);
    EXPECT_NEAR(CrossPlatformInputManager::GetAxis("Vertical"), -0.4f, 1e-5f);
    for (int i = 0; i < 20; ++i) engine.Step(0.02);
    AeroplaneController* plane = MakePlayer();
    for (int i = 0; i < 6; ++i) engine.Step(0.02);
    EXPECT_EQ(bar->planeController.get(), plane) << "the search kept looking";
    slider->setValue(0.2f);
    EXPECT_TRUE(plane->AirBrakes);
    EXPECT_FLOAT_EQ(plane->m_AirBrakesEffect, 1.0f);
    // Five times 0.05 would be 0.25, and 0 would give no effect at all. The value is held at 0.5,
    // what the slider gives at 0.1.
    for (float bottom : {0.05f, 0.0f}) {
        slider->setValue(bottom);
        EXPECT_FLOAT_EQ(plane->m_AirBrakesEffect, 0.5f) << "the bottom brakes as a tenth up does, " << bottom;
    }
}

}  // namespace
}  // namespace tv
