/*
 * Move stores the inputs in fields and runs the flight steps in a fixed order, each working from
 * what earlier steps left there. The roll and pitch angles, in radians, feed the levelling; the
 * forward speed and m_AeroFactor scale lift and torque. Start must come first, since it finds the
 * rigid body and records the drag values that later calls build on. reset runs beside this chain
 * as a coroutine.
 */
#include "simulator/flight/AeroplaneController.h"

#include <cmath>

#include "platform/CatchAll.h"
#include "platform/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "simulator/flight/TiltInput.h"

namespace tv {

TV_COMPONENT(AeroplaneController);

Ref<AeroplaneController> AeroplaneController::Instance;

namespace {
constexpr float kWheelMotorTorque = 0.18f;
constexpr float kAeroSpeedThreshold = 50.0f;
}  // namespace

AeroplaneController* AeroplaneController::instance() {
    Instance = FindObjectOfType<AeroplaneController>();
    return Instance.get();
}

void AeroplaneController::Describe(Describer& d) {
    d.Field("m_MaxEnginePower", m_MaxEnginePower);
    d.Field("m_Lift", m_Lift);
    d.Field("m_ZeroLiftSpeed", m_ZeroLiftSpeed);
    d.Field("m_RollEffect", m_RollEffect);
    d.Field("m_PitchEffect", m_PitchEffect);
    d.Field("m_YawEffect", m_YawEffect);
    d.Field("m_BankedTurnEffect", m_BankedTurnEffect);
    d.Field("m_AerodynamicEffect", m_AerodynamicEffect);
    d.Field("m_AutoTurnPitch", m_AutoTurnPitch);
    d.Field("m_AutoRollLevel", m_AutoRollLevel);
    d.Field("m_AutoPitchLevel", m_AutoPitchLevel);
    d.Field("m_AirBrakesEffect", m_AirBrakesEffect);
    d.Field("m_ThrottleChangeSpeed", m_ThrottleChangeSpeed);
    d.Field("m_DragIncreaseFactor", m_DragIncreaseFactor);
    d.Field("AirBrakes", AirBrakes);
    d.Field("m_OriginalDrag", m_OriginalDrag);
    d.Field("m_OriginalAngularDrag", m_OriginalAngularDrag);
    d.Field("m_AeroFactor", m_AeroFactor);
    d.Field("m_Immobilized", m_Immobilized);
    d.Field("m_BankedTurnAmount", m_BankedTurnAmount);
    d.Field("m_Rigidbody", m_Rigidbody);
    d.Field("planeRotatingBody", planeRotatingBody);
    d.Field("valX", valX);
    d.Field("valY", valY);
    d.Field("lastValX", lastValX);
    d.Field("lastValY", lastValY);
    d.Method("Reset", &AeroplaneController::Reset);
    d.Method("Immobilize", &AeroplaneController::Immobilize);
    d.Method("reset", &AeroplaneController::reset);
    d.Property("Altitude", &AeroplaneController::Altitude);
    d.Property("Throttle", &AeroplaneController::Throttle);
    d.Property("ForwardSpeed", &AeroplaneController::ForwardSpeed);
    d.Property("EnginePower", &AeroplaneController::EnginePower);
    d.Property("MaxEnginePower", &AeroplaneController::MaxEnginePower);
    d.Property("RollAngle", &AeroplaneController::RollAngle);
    d.Property("PitchAngle", &AeroplaneController::PitchAngle);
    d.Property("RollInput", &AeroplaneController::RollInput);
    d.Property("PitchInput", &AeroplaneController::PitchInput);
    d.Property("YawInput", &AeroplaneController::YawInput);
    d.Property("ThrottleInput", &AeroplaneController::ThrottleInput);
    d.Property("Speed", &AeroplaneController::Speed);
    d.Property("Height", &AeroplaneController::getPlaneHight);
}

float AeroplaneController::Speed() const {
    Rigidbody* body = m_Rigidbody.get();
    return body ? body->velocity().magnitude() : 0.0f;
}

void AeroplaneController::Start() {
    m_Rigidbody = GetComponent<Rigidbody>();
    // CalculateDrag starts from these two values on each call, so speed and air brake drag do not
    // pile up.
    m_OriginalDrag = m_Rigidbody->drag;
    m_OriginalAngularDrag = m_Rigidbody->angularDrag;
    SetWheelTorque(kWheelMotorTorque);
    Vector3 e = planeRotatingBody->localEulerAngles();
    lastValX = e.x;
    lastValY = e.y;
}

void AeroplaneController::SetWheelTorque(float torque) {
    for (Transform* child : transform().children())
        for (WheelCollider* wheel : child->object().GetComponentsInChildren<WheelCollider>())
            wheel->motorTorque = torque;
}

// World height, registered as "Height"; altitude_ is instead measured down to whatever the ray
// hits.
float AeroplaneController::getPlaneHight() const {
    return transform().position().y;
}

void AeroplaneController::Move(float rollInput, float pitchInput, float yawInput, float throttleInput, bool) {
    rollInput_ = rollInput;
    pitchInput_ = pitchInput;
    yawInput_ = yawInput;
    throttleInput_ = throttleInput;

    // Clamping comes before levelling, which tests for an exact zero and writes values that are
    // not clamped again.
    ClampInputs();
    CalculateRollAndPitchAngles();
    AutoLevel();
    // A guarded step: a failure inside skips the rest of that step only.
    CatchAll([&] { CalculateForwardSpeed(); });
    ControlThrottle();
    CalculateDrag();
    CatchAll([&] { CaluclateAerodynamicEffect(); });
    CalculateLinearForces();
    CalculateTorque();
    CatchAll([&] { CalculateAltitude(); });
}

void AeroplaneController::ClampInputs() {
    rollInput_ = Mathf::Clamp(rollInput_, -1.0f, 1.0f);
    pitchInput_ = Mathf::Clamp(pitchInput_, -1.0f, 1.0f);
    yawInput_ = Mathf::Clamp(yawInput_, -1.0f, 1.0f);
    throttleInput_ = Mathf::Clamp(throttleInput_, -1.0f, 1.0f);
}

void AeroplaneController::CalculateRollAndPitchAngles() {
    const Transform& t = transform();
    Vector3 flatForward = t.forward();
    flatForward.y = 0.0f;
    if (flatForward.sqrMagnitude() <= 0.0f) return;  // nose straight up or down: keep the last angles
    flatForward.Normalize();
    // Seen from the plane, the level heading shows the tilt: with the nose 30 degrees up it is
    // about (0, -0.5, 0.87), so the pitch is -0.52 radians. Nose up is therefore negative.
    Vector3 localFlatForward = t.InverseTransformDirection(flatForward);
    pitchAngle_ = std::atan2(localFlatForward.y, localFlatForward.z);
    Vector3 flatRight = Vector3::Cross(Vector3::up(), flatForward);
    Vector3 localFlatRight = t.InverseTransformDirection(flatRight);
    rollAngle_ = std::atan2(localFlatRight.y, localFlatRight.x);
}

void AeroplaneController::AutoLevel() {
    m_BankedTurnAmount = std::sin(rollAngle_);
    // Exactly zero means the control is let go; other values, however small, switch the levelling
    // off for that axis.
    if (rollInput_ == 0.0f) rollInput_ = -rollAngle_ * m_AutoRollLevel;
    // The second term pulls the nose up in a bank, by the same amount to either side. At 30
    // degrees the sine squared is 0.25, so the default 0.5 adds -0.125.
    if (pitchInput_ == 0.0f)
        pitchInput_ = -pitchAngle_ * m_AutoPitchLevel -
                      std::fabs(m_BankedTurnAmount * m_BankedTurnAmount * m_AutoTurnPitch);
}

void AeroplaneController::CalculateForwardSpeed() {
    Vector3 localVelocity = transform().InverseTransformDirection(m_Rigidbody->velocity());
    // The floor of 0.5 also covers standing still and flying backward, so the torque and angular
    // drag scaled by this speed do not drop to zero or change sign.
    forwardSpeed_ = std::fmax(localVelocity.z, 0.5f);
}

void AeroplaneController::ControlThrottle() {
    // Overrides the pilot's input. With the default change speed the throttle falls by 0.5 * 0.3 =
    // 0.15 per second, so full throttle takes about 6.7 seconds to run down.
    if (m_Immobilized) throttleInput_ = -0.5f;
    throttle_ =
        Mathf::Clamp(throttle_ + throttleInput_ * Time::deltaTime() * m_ThrottleChangeSpeed, 0.0f, 1.0f);
    enginePower_ = throttle_ * m_MaxEnginePower;
}

void AeroplaneController::CalculateDrag() {
    Rigidbody& body = *m_Rigidbody;
    float extraDrag = body.velocity().magnitude() * m_DragIncreaseFactor;
    // At speed 100 the default factor adds 0.1 to the original drag; air brakes then multiply the
    // whole sum, not just the added part.
    body.drag = AirBrakes ? (m_OriginalDrag + extraDrag) * m_AirBrakesEffect : m_OriginalDrag + extraDrag;
    body.angularDrag = m_OriginalAngularDrag * forwardSpeed_;
}

void AeroplaneController::CaluclateAerodynamicEffect() {
    Rigidbody& body = *m_Rigidbody;
    Vector3 velocity = body.velocity();
    // Returning here keeps the last m_AeroFactor, which lift and torque still use. While it has
    // its default 0, both stay zero until the plane first passes this speed.
    if (velocity.magnitude() <= kAeroSpeedThreshold) return;
    float dt = Time::deltaTime();
    Vector3 forward = transform().forward();
    float alignment = Vector3::Dot(forward, velocity.normalized());
    // Squaring makes the loss grow quickly with the angle: 60 degrees between nose and velocity
    // gives 0.5, squared 0.25.
    m_AeroFactor = alignment * alignment;
    // At forward speed 100, factor 1, effect 0.02 and a 0.02 second step the blend is 0.04, so
    // velocity moves 4 percent of the way to the nose. The clamp stops a long step from
    // overshooting.
    Vector3 pulled = Vector3::Lerp(velocity, forward * forwardSpeed_,
                                   Mathf::Clamp01(forwardSpeed_ * m_AeroFactor * m_AerodynamicEffect * dt));
    body.setVelocity(pulled);
    // The nose is turned toward the velocity just set, so the two meet from both sides.
    Quaternion towardVelocity = Quaternion::LookRotation(pulled, transform().up());
    body.setRotation(
        Quaternion::Slerp(body.rotation(), towardVelocity, Mathf::Clamp01(m_AerodynamicEffect * dt)));
}

void AeroplaneController::CalculateLinearForces() {
    Rigidbody& body = *m_Rigidbody;
    const Transform& t = transform();
    Vector3 forces = t.forward() * enginePower_;
    Vector3 liftDirection = Vector3::Cross(body.velocity(), t.right()).normalized();
    // Lift fades as speed nears m_ZeroLiftSpeed: with 300, a speed of 75 gives 0.75 and 300 or
    // more gives 0. A zero setting would divide by zero, so it means no lift.
    float zeroLiftFactor = m_ZeroLiftSpeed == 0.0f
                               ? 0.0f
                               : Mathf::Clamp01((forwardSpeed_ - m_ZeroLiftSpeed) / (0.0f - m_ZeroLiftSpeed));
    float liftPower = forwardSpeed_ * forwardSpeed_ * m_Lift * zeroLiftFactor * m_AeroFactor;
    forces += liftDirection * liftPower;
    body.AddForce(forces);
}

void AeroplaneController::CalculateTorque() {
    const Transform& t = transform();
    Vector3 torque = t.right() * (pitchInput_ * m_PitchEffect) + t.up() * (yawInput_ * m_YawEffect) +
                     t.forward() * (-rollInput_ * m_RollEffect) +
                     t.up() * (m_BankedTurnAmount * m_BankedTurnEffect);
    // Steering weakens when the plane is slow or slides sideways, because both factors shrink.
    m_Rigidbody->AddTorque(torque * (forwardSpeed_ * m_AeroFactor));
    UpdateVisualTilt();
    LimitBank();
}

// Tilt values for the visual body; kept for whoever animates it, applied to
// nothing here.
void AeroplaneController::UpdateVisualTilt() {
    (void)planeRotatingBody->localEulerAngles();  // the visual body must be assigned
    // Full pitch input gives 20. The last values close 2 percent of the gap per call, so their
    // pace depends on the step rate and not on elapsed time.
    valX = pitchInput_ * 20.0f;
    valY = rollInput_ * 15.0f;
    lastValX += (valX - lastValX) * 0.02f;
    lastValY += (valY - lastValY) * 0.02f;
}

void AeroplaneController::LimitBank() {
    Transform& t = transform();
    Vector3 e = t.localEulerAngles();
    float z = e.z;
    // Angles run from 0 to 360, so a lean to the other side appears as 310 to 359. At 45 the
    // result is 45 - 10 * 0.02 = 44.8, while 30 is left as it is. Leans from 50 to 310 are not
    // touched, so a full roll is not pulled back.
    if (z > 0.0f && z < 50.0f)
        z += (std::fmin(z, 35.0f) - z) * 0.02f;
    else if (z > 310.0f && z < 359.0f)
        z += (std::fmax(z, 325.0f) - z) * 0.02f;
    else
        return;
    t.setLocalEulerAngles({e.x, e.y, z});
}

void AeroplaneController::CalculateAltitude() {
    // The ray starts 10 units lower, beneath colliders close to the plane's origin, and the 10 is
    // added back to the distance. A hit 90 below the start gives 100; with no hit the world height
    // is used.
    Vector3 origin = transform().position() - Vector3::up() * 10.0f;
    RaycastHit hit;
    if (Physics::Raycast(origin, Vector3::down(), hit))
        altitude_ = hit.distance + 10.0f;
    else
        altitude_ = transform().position().y;
}

void AeroplaneController::reset() {
    // Unlike Reset, this leaves m_Immobilized as it is.
    StartCoroutine(resetPlane());
}

Coroutine AeroplaneController::resetPlane() {
    if (Rigidbody* body = m_Rigidbody.get()) {
        body->constraints = RigidbodyConstraints::FreezeAll;
        body->drag = m_OriginalDrag;
        body->angularDrag = m_OriginalAngularDrag;
        if (SceneObject* vertical = Find("TiltSteerInputV")) {
            // A missing object or component ends only this block, and the rest of the reset goes
            // on. The vertical flag may then already be off with the horizontal one unchanged.
            CatchAll([&] {
                Deref(vertical->GetComponent<TiltInput>()).isUpDownEnable = false;
                Deref(Deref(Find("TiltSteerInputH")).GetComponent<TiltInput>()).isLeftRightEnable = false;
            });
        }
    }
    // This zero lasts until the next Move, where ControlThrottle works the power out again from
    // throttle_.
    enginePower_ = 0.0f;
    throttle_ = 0.1f;
    SetWheelTorque(kWheelMotorTorque);
    co_await zeroPointOne;
    // The body is fetched again because it may have gone during the wait. Position is released
    // here, but rotation stays frozen.
    if (Rigidbody* body = m_Rigidbody.get()) body->constraints = RigidbodyConstraints::FreezeRotation;
}

}  // namespace tv
