// The flight test ground as shipped: it loads, flies and survives being loaded again.

#include <gtest/gtest.h>

#include "FlightFixture.h"
#include "platform/store/MemorySettingsStore.h"
#include "simulator/flight/FlightTestGround.h"

namespace tv::test {
namespace {

TEST(FlightTestScene, LoadsEachPlaneAndLoadsAgain) {
    Prefs::Use(std::make_unique<MemorySettingsStore>());
    ResetFlightInput();
    Log::Clear();
    Engine engine;
    for (int plane : {0, 4, 2}) {
        Prefs::SetInt(Keys::Plane, plane);
        ASSERT_TRUE(engine.LoadScene("FlightTest"));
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
    for (const LogLine& line : Log::Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    ResetFlightInput();
}

}  // namespace
}  // namespace tv::test
