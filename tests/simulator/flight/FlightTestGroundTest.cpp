/*
 * Checks that the test ground shows the plane stored in the preferences and turns the arrow keys
 * into the static control flags. A test stores its choice first, then calls Build, which makes
 * three hidden planes and starts the ground component with them. Keys are then fed through the
 * engine's input, and the flags are read after a step. Those flags are static and outlive the
 * engine, so TearDown resets them for the next test.
 */
#include <gtest/gtest.h>

#include "foundation/StoredKeys.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/store/MemorySettingsStore.h"
#include "simulator/flight/AeroplaneUserControl4Axis.h"
#include "simulator/flight/FlightTestGround.h"

namespace tv {
namespace {

class FlightTestGroundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Prefs::Use(std::make_unique<MemorySettingsStore>());
        Log::Clear();
    }
    void TearDown() override {
        AeroplaneUserControl4Axis::up = AeroplaneUserControl4Axis::Low = false;
        AeroplaneUserControl4Axis::Left = AeroplaneUserControl4Axis::Right = false;
        AeroplaneUserControl4Axis::Controls = AeroplaneUserControl4Axis::uppress = false;
    }
    FlightTestGround* Build() {
        for (int i = 0; i < 3; ++i) {
            planes.push_back(engine.CreateObject("Plane" + std::to_string(i)));
            planes.back()->SetActive(false);
        }
        SceneObject* o = engine.CreateObject("Ground");
        // The object stays inactive until the plane list is filled, so the component does not
        // start with an empty list.
        o->SetActive(false);
        auto* ground = o->AddComponent<FlightTestGround>();
        for (SceneObject* p : planes) ground->planes.push_back(p);
        o->SetActive(true);
        engine.Step(0.02);
        return ground;
    }
    // Gives the index of the last active plane, or -1 when none is active. With two planes active
    // it would report just the higher index.
    int Shown() const {
        int shown = -1;
        for (size_t i = 0; i < planes.size(); ++i)
            if (planes[i]->activeSelf()) shown = static_cast<int>(i);
        return shown;
    }
    Engine engine;
    std::vector<SceneObject*> planes;
};

TEST_F(FlightTestGroundTest, ShowsTheStoredPlane) {
    Prefs::SetInt(Keys::Plane, 2);
    Build();
    EXPECT_EQ(Shown(), 2);
    EXPECT_EQ(Prefs::GetInt(Keys::MobileControlType), 1)
        << "a new player gets the arrow buttons, as in the menu";
    EXPECT_TRUE(AeroplaneUserControl4Axis::Controls);
}

TEST_F(FlightTestGroundTest, APlaneOutOfRangeFallsBackToTheFirst) {
    // Build makes planes 0 to 2, so 9 is past the end.
    Prefs::SetInt(Keys::Plane, 9);
    EXPECT_EQ(Build()->chosenPlane(), 0);
    EXPECT_EQ(Shown(), 0);
    EXPECT_TRUE(Log::Contains("there is no plane 9"));
}

TEST_F(FlightTestGroundTest, ArrowKeysWorkTheButtonFlags) {
    Build();
    engine.input().BeginFrame();
    engine.input().SetKey(KeyCode::UpArrow, true);
    engine.input().SetKey(KeyCode::LeftArrow, true);
    engine.Step(0.02);
    EXPECT_TRUE(AeroplaneUserControl4Axis::up);
    EXPECT_FALSE(AeroplaneUserControl4Axis::uppress);
    EXPECT_TRUE(AeroplaneUserControl4Axis::Left);
    // Left is not set again in this second frame, so its flag also shows that a held key carries
    // over BeginFrame. Letting go of Up clears up and raises uppress.
    engine.input().BeginFrame();
    engine.input().SetKey(KeyCode::UpArrow, false);
    engine.Step(0.02);
    EXPECT_FALSE(AeroplaneUserControl4Axis::up);
    EXPECT_TRUE(AeroplaneUserControl4Axis::uppress);
    EXPECT_TRUE(AeroplaneUserControl4Axis::Left) << "still held";
}

}  // namespace
}  // namespace tv
