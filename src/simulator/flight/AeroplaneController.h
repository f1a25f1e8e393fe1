#pragma once
// The plane's flight model. Every physics step `Move` turns roll, pitch, yaw and throttle
// inputs into engine force, lift and steering torque on the rigid body, with the helps
// that make a plane easy to fly on a phone: levelling when a control is let go, velocity
// pulled toward the nose, drag that grows with speed, air brakes from the speed slider
// and a soft bank limit near 35 degrees. It also measures the altitude above the ground.

#include "platform/Coroutine.h"
#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class Rigidbody;

class AeroplaneController : public Behaviour {
  public:
    static Ref<AeroplaneController> Instance;
    // Searches the scene for the first active controller on every read, and caches it.
    static AeroplaneController* instance();

    float m_MaxEnginePower = 40.0f;
    float m_Lift = 0.002f;
    float m_ZeroLiftSpeed = 300.0f;
    float m_RollEffect = 1.0f;
    float m_PitchEffect = 1.0f;
    float m_YawEffect = 0.2f;
    float m_BankedTurnEffect = 0.5f;
    float m_AerodynamicEffect = 0.02f;
    float m_AutoTurnPitch = 0.5f;
    float m_AutoRollLevel = 0.2f;
    float m_AutoPitchLevel = 0.2f;
    float m_AirBrakesEffect = 3.0f;
    float m_ThrottleChangeSpeed = 0.3f;
    float m_DragIncreaseFactor = 0.001f;
    bool AirBrakes = false;
    float m_OriginalDrag = 0.0f;
    float m_OriginalAngularDrag = 0.0f;
    float m_AeroFactor = 0.0f;
    bool m_Immobilized = false;
    float m_BankedTurnAmount = 0.0f;
    Ref<Rigidbody> m_Rigidbody;
    Ref<Transform> planeRotatingBody;
    float valX = 0.0f, valY = 0.0f, lastValX = 0.0f, lastValY = 0.0f;
    WaitForSeconds zeroPointOne{0.1f};

    float Altitude() const { return altitude_; }
    float Throttle() const { return throttle_; }
    float ForwardSpeed() const { return forwardSpeed_; }
    float EnginePower() const { return enginePower_; }
    float MaxEnginePower() const { return m_MaxEnginePower; }
    float RollAngle() const { return rollAngle_; }
    float PitchAngle() const { return pitchAngle_; }
    float RollInput() const { return rollInput_; }
    float PitchInput() const { return pitchInput_; }
    float YawInput() const { return yawInput_; }
    float ThrottleInput() const { return throttleInput_; }
    // Length of the rigid body's velocity (0 without a body), for read-outs and reports.
    float Speed() const;

    // Once per physics step. Inputs beyond [-1, 1] are clamped; `airBrakes` is not used
    // (the speed slider sets the field AirBrakes).
    void Move(float rollInput, float pitchInput, float yawInput, float throttleInput, bool airBrakes);
    void Reset() { m_Immobilized = false; }
    void Immobilize() { m_Immobilized = true; }
    // Parks the plane: body frozen, engine idle, tilt steering held.
    void reset();
    float getPlaneHight() const;

    void Describe(Describer& d) override;
    void Start() override;

  private:
    void ClampInputs();
    void CalculateRollAndPitchAngles();
    void AutoLevel();
    void CalculateForwardSpeed();
    void ControlThrottle();
    void CalculateDrag();
    void CaluclateAerodynamicEffect();
    void CalculateLinearForces();
    void CalculateTorque();
    void UpdateVisualTilt();
    void LimitBank();
    void CalculateAltitude();
    void SetWheelTorque(float torque);
    Coroutine resetPlane();

    float altitude_ = 0.0f;
    float throttle_ = 0.0f;
    float forwardSpeed_ = 0.0f;
    float enginePower_ = 0.0f;
    float rollAngle_ = 0.0f;
    float pitchAngle_ = 0.0f;
    float rollInput_ = 0.0f;
    float pitchInput_ = 0.0f;
    float yawInput_ = 0.0f;
    float throttleInput_ = 0.0f;
};

}  // namespace tv
