#pragma once
// Device tilt as a virtual axis (or a virtual mouse coordinate). Inert until its first
// calibration; after that it writes every frame, live or from the frozen calibration
// residual when its enable flag is off. While live, the arrow keys (and a gamepad's d-pad
// or left stick, which arrive as arrow keys) tilt it too, as a player's hands would tilt the
// device: Left/Right about the forward axis, Up/Down (up lowers the nose) about the
// sideways axis, eased at `keyTiltRate`.

#include <memory>
#include <string>

#include "platform/Describe.h"
#include "platform/Object.h"
#include "simulator/flight/VirtualAxis.h"

namespace tv {

class TiltInput : public Behaviour {
  public:
    enum class AxisOptions { ForwardAxis = 0, SidewaysAxis = 1 };
    enum class MappingType { NamedAxis = 0, MousePositionX = 1, MousePositionY = 2, MousePositionZ = 3 };

    struct AxisMapping {
        MappingType type = MappingType::NamedAxis;
        std::string axisName;
        void Describe(Describer& d);
    };

    AxisMapping mapping;
    AxisOptions tiltAroundAxis = AxisOptions::ForwardAxis;
    float fullTiltAngle = 25.0f;
    float centreAngleOffset = 0.0f;
    bool isLeftRightEnable = true;
    bool isUpDownEnable = true;
    float newAngleLeftRight = 0.0f;
    float newAngleUpDown = 0.0f;
    bool isReadyUpdate = false;
    float keyTiltRate = 150.0f;  // degrees a second the arrow keys tilt by

    // Calibration: the device's attitude now becomes level (to the nearest degree).
    void resetTiltAngle_ForwardAxis();
    void resetTiltAngle_SidewayAxis();

    // Tilt of the device in degrees about the given axis, from an accelerometer vector.
    static float TiltAngle(Vector3 acceleration, AxisOptions around);
    // Angle to axis value: the angle over fullTiltAngle, clamped to [-1, 1].
    static float AxisValue(float angle, float fullTiltAngle);

    const std::shared_ptr<VirtualAxis>& steerAxis() const { return m_SteerAxis; }

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    float Calibrate(AxisOptions around);
    float KeyTilt();
    std::shared_ptr<VirtualAxis> m_SteerAxis;
    float keyTilt_ = 0.0f;  // degrees the arrow keys hold the device tilted by
};

TV_ENUM_NAMES(TiltInput::AxisOptions, "ForwardAxis", "SidewaysAxis");
TV_ENUM_NAMES(TiltInput::MappingType, "NamedAxis", "MousePositionX", "MousePositionY", "MousePositionZ");

}  // namespace tv
