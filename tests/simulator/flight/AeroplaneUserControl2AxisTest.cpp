/*
 * Flies a plane with the two-axis control and checks that it holds full throttle until Fire1 is
 * pressed, and that the horizontal axis asks for a bank angle and not a turning rate. The virtual
 * input is static and outlives the engine, so it is cleared at the start and again at the end.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "simulator/flight/AeroplaneController.h"
#include "simulator/flight/AeroplaneUserControl2Axis.h"
#include "simulator/flight/CrossPlatformInputManager.h"

namespace tv {
namespace {

TEST(AeroplaneUserControl2Axis, FireIdlesTheEngineAndTheAxesAskForAnAttitude) {
    CrossPlatformInputManager::activeInput().Clear();
    Engine engine;
    SceneObject* plane = engine.CreateObject("Plane");
    // Inactive until the body, model and control are all attached, so they start together as a
    // complete plane.
    plane->SetActive(false);
    plane->AddComponent<Rigidbody>()->useGravity = false;
    auto* model = plane->AddComponent<AeroplaneController>();
    model->planeRotatingBody = &engine.CreateObject("Body", &plane->transform())->transform();
    plane->AddComponent<AeroplaneUserControl2Axis>();
    plane->SetActive(true);

    for (int i = 0; i < 1500; ++i) engine.Step(0.02);  // it eases in: 30 s
    EXPECT_NEAR(model->Throttle(), 1.0f, 0.01f) << "full throttle unless Fire1 is held";
    CrossPlatformInputManager::SetButtonDown("Fire1");
    for (int i = 0; i < 1500; ++i) engine.Step(0.02);  // it eases in: 30 s
    EXPECT_NEAR(model->Throttle(), 0.0f, 0.01f);
    CrossPlatformInputManager::SetButtonUp("Fire1");

    CrossPlatformInputManager::SetAxis("Horizontal", 0.5f);
    // Must be read before the step, because the control subtracts the bank it sees at that moment.
    // Half of 80 degrees is 40, or about 0.698 rad, less this bank.
    float bank = model->RollAngle();  // as the input sees it, from the last step
    engine.Step(0.02);
    EXPECT_NEAR(model->RollInput(), 40.0f * Mathf::Deg2Rad - bank, 1e-4f)
        << "half of 80 degrees, less the bank";
    CrossPlatformInputManager::activeInput().Clear();
}

}  // namespace
}  // namespace tv
