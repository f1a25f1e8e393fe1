/*
 * Turns two input axes into target angles and, each physics step, passes Move the gap between
 * those and the plane's present angles, with no yaw.
 */
#include "simulator/flight/AeroplaneUserControl2Axis.h"

#include "simulator/flight/AeroplaneController.h"
#include "simulator/flight/CrossPlatformInputManager.h"

namespace tv {

TV_COMPONENT(AeroplaneUserControl2Axis);

void AeroplaneUserControl2Axis::Describe(Describer& d) {
    d.Field("maxRollAngle", maxRollAngle);
    d.Field("maxPitchAngle", maxPitchAngle);
    d.Field("m_Aeroplane", m_Aeroplane);
}

void AeroplaneUserControl2Axis::Awake() {
    m_Aeroplane = GetComponent<AeroplaneController>();
}

void AeroplaneUserControl2Axis::FixedUpdate() {
    float roll = CrossPlatformInputManager::GetAxis("Horizontal");
    float pitch = CrossPlatformInputManager::GetAxis("Vertical");
    float throttle = CrossPlatformInputManager::GetButton("Fire1") ? -1.0f : 1.0f;

    AeroplaneController& plane = *m_Aeroplane;
    // Full input asks for 80 degrees, about 1.4 radians; at a roll of 1.2 the command is 0.2.
    roll = Mathf::Clamp(roll * maxRollAngle * Mathf::Deg2Rad - plane.RollAngle(), -1.0f, 1.0f);
    pitch = Mathf::Clamp(pitch * maxPitchAngle * Mathf::Deg2Rad - plane.PitchAngle(), -1.0f, 1.0f);
    // Maps -1 and 1 to throttle targets 0 and 1; at throttle 0.7 with the button up, the command
    // is 0.3.
    throttle = Mathf::Clamp(throttle * 0.5f + 0.5f - plane.Throttle(), -1.0f, 1.0f);
    plane.Move(roll, pitch, 0.0f, throttle, false);
}

}  // namespace tv
