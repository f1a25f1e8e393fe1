/*
 * Turns the accelerometer vector into an angle, adds the calibration offset and the arrow keys'
 * tilt, and scales the sum to an axis value from -1 to 1. Update does nothing until one of the
 * reset methods has run Calibrate, which sets isReadyUpdate. The result goes to the named axis
 * made in OnEnable or to one virtual mouse coordinate, as the mapping says.
 */
#include "simulator/flight/TiltInput.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "simulator/flight/CrossPlatformInputManager.h"

namespace tv {

TV_COMPONENT(TiltInput);

void TiltInput::AxisMapping::Describe(Describer& d) {
    d.Field("type", type);
    d.Field("axisName", axisName);
}

void TiltInput::Describe(Describer& d) {
    d.Field("mapping", mapping);
    d.Field("tiltAroundAxis", tiltAroundAxis);
    d.Field("fullTiltAngle", fullTiltAngle);
    d.Field("centreAngleOffset", centreAngleOffset);
    d.Field("isLeftRightEnable", isLeftRightEnable);
    d.Field("isUpDownEnable", isUpDownEnable);
    d.Field("newAngleLeftRight", newAngleLeftRight);
    d.Field("newAngleUpDown", newAngleUpDown);
    d.Field("isReadyUpdate", isReadyUpdate);
    d.Field("keyTiltRate", keyTiltRate);
    d.Method("resetTiltAngle_ForwardAxis", &TiltInput::resetTiltAngle_ForwardAxis);
    d.Method("resetTiltAngle_SidewayAxis", &TiltInput::resetTiltAngle_SidewayAxis);
}

// A vector of (0, -1, 0) reads as 0 degrees and (1, 0, 0) as 90 about the forward axis. atan2
// keeps the sign and covers the full range of -180 to 180.
float TiltInput::TiltAngle(Vector3 a, AxisOptions around) {
    float rad = around == AxisOptions::ForwardAxis ? std::atan2(a.x, -a.y) : std::atan2(a.z, -a.y);
    return rad * Mathf::Rad2Deg;
}

// With a full tilt of 25, an angle of 12.5 gives t = 37.5 / 50 = 0.75 and so 0.5; an angle of 30
// clamps to 1. A zero range or a NaN gives t = 0, which comes out as -1.
float TiltInput::AxisValue(float angle, float fullTilt) {
    float t = fullTilt != 0.0f ? (angle + fullTilt) / (2.0f * fullTilt) : 0.0f;
    if (std::isnan(t)) t = 0.0f;
    return Mathf::Clamp01(t) * 2.0f - 1.0f;
}

void TiltInput::OnEnable() {
    if (mapping.type == MappingType::NamedAxis) {
        m_SteerAxis = std::make_shared<VirtualAxis>(mapping.axisName);
        CrossPlatformInputManager::RegisterVirtualAxis(m_SteerAxis);
    }
}

void TiltInput::OnDisable() {
    if (m_SteerAxis) m_SteerAxis->Remove();
    // Dropped here so that keys held at the time do not tilt the next enable.
    keyTilt_ = 0.0f;
}

// The arrow keys' share of the tilt, eased on game time towards a full tilt either way.
float TiltInput::KeyTilt() {
    bool forward = tiltAroundAxis == AxisOptions::ForwardAxis;
    auto held = [](KeyCode k) { return Input::GetKey(k) ? 1.0f : 0.0f; };
    float way = forward ? held(KeyCode::RightArrow) - held(KeyCode::LeftArrow)
                        : held(KeyCode::UpArrow) - held(KeyCode::DownArrow);
    // Opposite keys cancel, and releasing them eases back to zero at the same rate. At 150 degrees
    // a second, a full tilt of 25 takes a sixth of a second.
    keyTilt_ = Mathf::MoveTowards(keyTilt_, way * fullTiltAngle, keyTiltRate * Time::deltaTime());
    return keyTilt_;
}

// Moves centreAngleOffset in whole degrees and returns what is left over. A tilt of 10.4 ends with
// an offset of -10 and a residual of 0.4, which Update uses while that direction is disabled.
float TiltInput::Calibrate(AxisOptions around) {
    centreAngleOffset = 0.0f;
    float t = 0.0f;
    // Steps of one degree until the tilt reads within a degree of level. A tilt is at most
    // 180 degrees off, so the bound only matters for a broken reading (not a number).
    for (int i = 0; i <= 400; ++i) {
        t = TiltAngle(Input::acceleration(), around) + centreAngleOffset;
        if (t < -1.0f)
            centreAngleOffset += 1.0f;
        else if (t > 1.0f)
            centreAngleOffset -= 1.0f;
        else
            break;
    }
    // A NaN fails both comparisons and leaves the loop, so it is turned into a level residual
    // here.
    if (std::isnan(t)) t = 0.0f;
    isReadyUpdate = true;
    return t;
}

void TiltInput::resetTiltAngle_ForwardAxis() {
    newAngleLeftRight = Calibrate(AxisOptions::ForwardAxis);
}

void TiltInput::resetTiltAngle_SidewayAxis() {
    newAngleUpDown = Calibrate(AxisOptions::SidewaysAxis);
}

void TiltInput::Update() {
    if (!isReadyUpdate) return;
    Vector3 a = Input::acceleration();
    float angle = 0.0f;
    bool live = tiltAroundAxis == AxisOptions::ForwardAxis ? isLeftRightEnable : isUpDownEnable;
    float keys = KeyTilt();
    // A vector this close to zero has no direction to measure, so the angle stays 0 and the keys
    // alone can steer.
    if (a.sqrMagnitude() >= 1e-10f) {
        if (tiltAroundAxis == AxisOptions::ForwardAxis)
            angle = isLeftRightEnable ? TiltAngle(a, AxisOptions::ForwardAxis) + centreAngleOffset
                                      : newAngleLeftRight;
        else
            angle =
                isUpDownEnable ? TiltAngle(a, AxisOptions::SidewaysAxis) + centreAngleOffset : newAngleUpDown;
    }
    // With the direction disabled the frozen residual stands, and held keys must not shift it.
    if (live) angle += keys;
    float value = AxisValue(angle, fullTiltAngle);
    float width = static_cast<float>(Screen::width());
    switch (mapping.type) {
        case MappingType::NamedAxis:
            if (m_SteerAxis) m_SteerAxis->Update(value);
            break;
        case MappingType::MousePositionX:
            CrossPlatformInputManager::SetVirtualMousePositionX(value * width);
            break;
        case MappingType::MousePositionY:
            CrossPlatformInputManager::SetVirtualMousePositionY(value * width);
            break;
        case MappingType::MousePositionZ:
            CrossPlatformInputManager::SetVirtualMousePositionZ(value * width);
            break;
    }
}

}  // namespace tv
