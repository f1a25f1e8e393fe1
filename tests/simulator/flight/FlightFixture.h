#pragma once
// A flight test ground in memory: a long flat ground with the runway object, and one of the
// game's plane templates standing on it, flown through the virtual axes like a player.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/StoredKeys.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/MemorySettingsStore.h"
#include "simulator/flight/AeroplaneController.h"
#include "simulator/flight/AeroplaneUserControl4Axis.h"
#include "simulator/flight/CrossPlatformInputManager.h"
#include "simulator/flight/InputAxisScrollbar.h"

namespace tv::test {

inline void ResetFlightInput() {
    CrossPlatformInputManager::activeInput().Clear();
    AeroplaneUserControl4Axis::up = AeroplaneUserControl4Axis::Low = false;
    AeroplaneUserControl4Axis::Left = AeroplaneUserControl4Axis::Right = false;
    AeroplaneUserControl4Axis::Controls = AeroplaneUserControl4Axis::uppress = false;
}

inline Json GroundScene(const std::string& plane, float height) {
    return Json::parse(R"({"objects": [
        {"name": "Ground", "position": [0, -100, 0],
         "components": [{"type": "BoxCollider", "size": [6000, 200, 6000]}]},
        {"name": "runway", "position": [0, 0, 300]},
        {"template": ")" +
                       plane + R"(", "position": [0, )" + std::to_string(height) + R"(, 0]}
    ]})");
}

class FlightGround {
  public:
    explicit FlightGround(const std::string& plane, float height = 2.0f) {
        Prefs::Use(std::make_unique<MemorySettingsStore>());
        Prefs::SetInt(Keys::MobileControlType, 1);
        ResetFlightInput();
        Log::Clear();
        loaded = engine.LoadSceneFromJson("FlightGround", GroundScene(plane, height));
        if (SceneObject* o = engine.FindWithTag("Player")) {
            root = o;
            controller = o->GetComponent<AeroplaneController>();
            body = o->GetComponent<Rigidbody>();
        }
        Frames(2);  // start
    }
    ~FlightGround() { ResetFlightInput(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.input().BeginFrame();
            engine.Step(1.0 / 50.0);  // one physics step per frame
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 50.0f + 0.5f)); }
    // What the speed slider does at a position from 0 to 1 (its full range).
    void Slider(float value) {
        CrossPlatformInputManager::SetAxis("Vertical", value * 2.0f - 1.0f);
        controller->AirBrakes = !(value > 0.8f);
        if (controller->AirBrakes) controller->m_AirBrakesEffect = InputAxisScrollbar::AirBrakesEffect(value);
    }
    float Speed() const { return body->velocity().magnitude(); }
    float Height() const { return root->transform().position().y; }
    // Bank from level, degrees: positive to the right.
    float Bank() const { return controller->RollAngle() * Mathf::Rad2Deg; }
    float Heading() const { return root->transform().eulerAngles().y; }

    // Full slider from the runway until the plane is well up.
    void TakeOff(float seconds = 30.0f) {
        Slider(1.0f);
        Seconds(seconds);
    }

    Engine engine;
    bool loaded = false;
    SceneObject* root = nullptr;
    AeroplaneController* controller = nullptr;
    Rigidbody* body = nullptr;
};

}  // namespace tv::test
