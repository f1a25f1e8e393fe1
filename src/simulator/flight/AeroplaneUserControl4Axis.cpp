#include "simulator/flight/AeroplaneUserControl4Axis.h"

#include <string>

#include "foundation/StoredKeys.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/anim/Animator.h"
#include "simulator/flight/AeroplaneController.h"
#include "simulator/flight/CrossPlatformInputManager.h"

namespace tv {

TV_COMPONENT(AeroplaneUserControl4Axis);

bool AeroplaneUserControl4Axis::up = false;
bool AeroplaneUserControl4Axis::Low = false;
bool AeroplaneUserControl4Axis::Left = false;
bool AeroplaneUserControl4Axis::Right = false;
bool AeroplaneUserControl4Axis::Controls = false;
bool AeroplaneUserControl4Axis::uppress = false;

namespace {
// Made once: the stored key is read every physics step.
const std::string& ControlTypeKey() {
    static const std::string key = Keys::MobileControlType;
    return key;
}
}  // namespace

void AeroplaneUserControl4Axis::Describe(Describer& d) {
    d.Field("maxRollAngle", maxRollAngle);
    d.Field("maxPitchAngle", maxPitchAngle);
    d.Field("m_Aeroplane", m_Aeroplane);
    d.Field("m_Throttle", m_Throttle);
    d.Field("m_Yaw", m_Yaw);
    d.Field("pitchValue", pitchValue);
    d.Field("rollValue", rollValue);
    d.Static("up", up);
    d.Static("Low", Low);
    d.Static("Left", Left);
    d.Static("Right", Right);
    d.Static("Controls", Controls);
    d.Static("uppress", uppress);
}

void AeroplaneUserControl4Axis::Awake() {
    uppress = false;
    m_Aeroplane = GetComponent<AeroplaneController>();
}

AeroplaneUserControl4Axis::Axes AeroplaneUserControl4Axis::ApplyButtons(Axes a, bool buttonMode) const {
    if (!buttonMode || !Controls) return a;
    if (up)
        a.pitch = 1.0f;
    else if (Low)
        a.pitch = -1.0f;
    else if (uppress)
        a.pitch = 0.0f;
    // A held turn button wins over up and down.
    if (Left) {
        a.roll = -rollValue;
        a.pitch = -pitchValue;
    } else if (Right) {
        a.roll = rollValue;
        a.pitch = -pitchValue;
    } else {
        a.roll = 0.0f;
    }
    return a;
}

// The slow motion lasts while Tab is held. On release the time scale from
// before the press comes back, unless someone else (a pause) changed it
// meanwhile: then theirs stands.
void AeroplaneUserControl4Axis::HandleSlowMotion() {
    if (!Input::GetKey(KeyCode::Tab)) {
        tabHeld_ = false;
        EndSlowMotion();
        return;
    }
    if (!tabHeld_) {
        tabHeld_ = true;
        timeScaleBeforeSlow_ = Time::timeScale();
        slowMotion_ = true;
        Time::setTimeScale(kSlowMotionScale);
    } else if (slowMotion_ && Time::timeScale() != kSlowMotionScale) {
        slowMotion_ = false;  // the level set its own scale while Tab was down: it stands
    }
}

void AeroplaneUserControl4Axis::EndSlowMotion() {
    if (!slowMotion_) return;
    slowMotion_ = false;
    if (Time::timeScale() == kSlowMotionScale) Time::setTimeScale(timeScaleBeforeSlow_);
}

void AeroplaneUserControl4Axis::Update() {
    // Physics steps come only every two real seconds at 1 %: notice the release
    // at once.
    if (tabHeld_ && !Input::GetKey(KeyCode::Tab)) {
        tabHeld_ = false;
        EndSlowMotion();
    }
}

void AeroplaneUserControl4Axis::OnDisable() {
    EndSlowMotion();
}

void AeroplaneUserControl4Axis::FixedUpdate() {
    HandleSlowMotion();

    Axes axes{CrossPlatformInputManager::GetAxis("Mouse X"), CrossPlatformInputManager::GetAxis("Mouse Y")};
    m_Yaw = CrossPlatformInputManager::GetAxis("Horizontal");
    m_Throttle = CrossPlatformInputManager::GetAxis("Vertical");

    axes = ApplyButtons(axes, Prefs::GetInt(ControlTypeKey()) == 1);

    AeroplaneController& plane = *m_Aeroplane;
    Animator* animator = plane.planeRotatingBody->object().GetComponent<Animator>();
    if (!animator) throw MissingReference("There is no Animator attached to the plane's visual body.");
    animator->SetBool("LeftTurn", Left);
    animator->SetBool("RightTurn", Right);

    float roll = Mathf::Clamp(axes.roll * maxRollAngle * Mathf::Deg2Rad - plane.RollAngle(), -1.0f, 1.0f);
    float pitch = Mathf::Clamp(axes.pitch * maxPitchAngle * Mathf::Deg2Rad - plane.PitchAngle(), -1.0f, 1.0f);
    plane.Move(roll, pitch, m_Yaw, m_Throttle, false);
}

}  // namespace tv
