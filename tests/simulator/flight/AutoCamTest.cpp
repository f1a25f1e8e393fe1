/*
 * Checks that the follow camera finds its parts and its tagged target, eases toward the target,
 * and stops turning when the target spins too fast. The rig moves in physics steps, so the tests
 * advance the engine by 0.02 s at a time. The turning tests read or set the rig's current turn
 * amount, which carries over from step to step.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/view/View.h"
#include "simulator/flight/AutoCam.h"

namespace tv {
namespace {

// The rig, its pivot and camera, and a target tagged for the rig to find.
class AutoCamTest : public ::testing::Test {
  protected:
    AutoCam* MakeRig(bool withTarget = true) {
        if (withTarget) {
            target = engine.CreateObject("Plane");
            target->tag = "CameraFollowObject";
            target->transform().setPosition({0, 50, 100});
        }
        SceneObject* rig = engine.CreateObject("Rig");
        // Inactive while the pivot and camera are added, so the rig looks for them only after they
        // exist. The target is made even earlier for the same reason.
        rig->SetActive(false);
        auto* cam = rig->AddComponent<AutoCam>();
        SceneObject* pivot = engine.CreateObject("Pivot", &rig->transform());
        SceneObject* camera = engine.CreateObject("Camera", &pivot->transform());
        camera->AddComponent<Camera>();
        rig->SetActive(true);
        return cam;
    }
    // Physics steps (the rig's default slot).
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.02);
    }
    Engine engine;
    SceneObject* target = nullptr;
};

TEST_F(AutoCamTest, FindsItsPartsAndTheTaggedTargetAndEasesTowardIt) {
    AutoCam* cam = MakeRig();
    EXPECT_EQ(cam->m_Cam.get(), &engine.Find("Rig/Pivot/Camera")->transform());
    EXPECT_EQ(cam->m_Pivot.get(), &engine.Find("Rig/Pivot")->transform());
    EXPECT_EQ(cam->Target(), &target->transform());
    Steps(2);
    float before = Vector3::Distance(cam->transform().position(), target->transform().position());
    // Fifty steps are one second, in which more than nine tenths of the distance must be closed.
    Steps(50);
    float after = Vector3::Distance(cam->transform().position(), target->transform().position());
    EXPECT_LT(after, before * 0.1f);
}

// The rig is moved away from the origin first, so standing still differs from snapping back to
// zero.
TEST_F(AutoCamTest, WithNoTargetTheRigStaysPut) {
    AutoCam* cam = MakeRig(false);
    cam->transform().setPosition({5, 6, 7});
    Steps(30);
    EXPECT_EQ(cam->transform().position(), Vector3(5, 6, 7));
    EXPECT_EQ(cam->Target(), nullptr);
}

TEST_F(AutoCamTest, StopsTurningWithATargetThatSpinsTooFast) {
    AutoCam* cam = MakeRig();
    target->transform().setPosition(Vector3::zero());
    Steps(100);  // the turn amount rises toward 1
    float settled = cam->m_CurrentTurnAmount;
    EXPECT_GT(settled, 0.5f);
    // Three degrees per 0.02 s step make 150 a second, well above the limit.
    for (int i = 0; i < 50; ++i) {  // 150 degrees a second
        target->transform().Rotate(Vector3::up(), 3.0f, Space::World);
        Steps(1);
    }
    EXPECT_LT(cam->m_CurrentTurnAmount, 0.05f);
    // One degree per step makes 50 a second. The 150 steps last three seconds, which gives the
    // turn amount time to rise again.
    for (int i = 0; i < 150; ++i) {  // 50 degrees a second: below 67.5, turns again
        target->transform().Rotate(Vector3::up(), 1.0f, Space::World);
        Steps(1);
    }
    EXPECT_GT(cam->m_CurrentTurnAmount, 0.5f);
}

TEST_F(AutoCamTest, TurnSpeedScalesTheTurn) {
    // Each run builds its own engine, so the slow and the fast measurement share no state.
    auto turnedAfter = [&](float turnSpeed) {
        Engine local;
        SceneObject* t = local.CreateObject("Plane");
        t->tag = "CameraFollowObject";
        t->transform().setRotation(Quaternion::Euler(0, 60, 0));
        SceneObject* rig = local.CreateObject("Rig");
        auto* cam = rig->AddComponent<AutoCam>();
        cam->m_TurnSpeed = turnSpeed;
        // Starts at the full turn amount, so the result depends on the turn speed and not on the
        // time needed to build up.
        cam->m_CurrentTurnAmount = 1.0f;
        cam->m_SpinTurnLimit = 0.0f;  // always turn
        local.Step(0.02);
        local.Step(0.02);
        return Quaternion::Angle(Quaternion::identity(), rig->transform().rotation());
    };
    float slow = turnedAfter(1.0f), fast = turnedAfter(10.0f);
    EXPECT_GT(slow, 0.0f);
    // The proportion holds because the target is 60 degrees away. If the fast run arrived at the
    // target, the ratio would fall below ten.
    EXPECT_NEAR(fast / slow, 10.0f, 0.5f);
}

}  // namespace
}  // namespace tv
