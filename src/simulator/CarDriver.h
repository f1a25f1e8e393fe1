#pragma once
// The parking vehicle's driver: the ground-vehicle buttons (held) and the arrow or WASD
// keys (a gamepad's left stick arrives as arrow keys) turn into motor torque, brakes and
// steering on the vehicle's wheel colliders. The front wheels, the first two, steer.

#include <vector>

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class WheelCollider;

class CarDriver : public Behaviour {
  public:
    std::vector<Ref<WheelCollider>> wheels;
    float motorTorque = 900.0f;  // newton-metres per wheel at full throttle
    float brakeTorque = 2500.0f;
    float maxSteerAngle = 32.0f;
    float maxSpeed = 14.0f;  // metres per second; no drive above it

    // Bound to the held on-screen buttons.
    void Gas(bool held) { gas_ = held; }
    void Reverse(bool held) { reverse_ = held; }
    void SteerLeft(bool held) { left_ = held; }
    void SteerRight(bool held) { right_ = held; }

    // -1..1 from buttons and keys.
    float throttle() const;
    float steering() const;

    void Describe(Describer& d) override;
    void FixedUpdate() override;
    void OnDisable() override;

  private:
    bool gas_ = false, reverse_ = false, left_ = false, right_ = false;
};

}  // namespace tv
