#pragma once
// The chase camera: its position eases toward the target, its heading and pitch turn
// toward the target's nose (or velocity), its roll follows the target's up more slowly;
// a target spinning faster than the spin limit is not turned with.

#include "simulator/flight/PivotBasedCameraRig.h"

namespace tv {

class AutoCam : public PivotBasedCameraRig {
  public:
    float m_MoveSpeed = 3.0f;
    float m_TurnSpeed = 1.0f;
    float m_RollSpeed = 0.2f;
    bool m_FollowVelocity = false;
    bool m_FollowTilt = true;
    float m_SpinTurnLimit = 90.0f;
    float m_TargetVelocityLowerLimit = 4.0f;
    float m_SmoothTurnTime = 0.2f;
    float m_LastFlatAngle = 0.0f;
    float m_CurrentTurnAmount = 0.0f;
    float m_TurnSpeedVelocityChange = 0.0f;
    Vector3 m_RollUp = Vector3::up();

    void Describe(Describer& d) override;

  protected:
    void FollowTarget(float deltaTime) override;
};

}  // namespace tv
