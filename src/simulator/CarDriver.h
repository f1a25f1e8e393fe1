#pragma once
// The parking vehicle's driver: the ground-vehicle buttons (held) and the arrow or WASD
// keys (a gamepad's left stick arrives as arrow keys) set the speed along the vehicle's
// nose and its turn rate; the rigid body keeps gravity, contacts and triggers. The turn
// follows the speed, as a car's does, and reverses when backing.

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class CarDriver : public Behaviour {
  public:
    float maxSpeed = 12.0f;      // metres per second forward (half of it backing)
    float acceleration = 6.0f;   // metres per second per second
    float turnRate = 70.0f;      // degrees per second at full lock and speed
    float fullTurnSpeed = 4.0f;  // metres per second from which the full turn rate applies

    // Bound to the held on-screen buttons.
    void Gas(bool held) { gas_ = held; }
    void Reverse(bool held) { reverse_ = held; }
    void SteerLeft(bool held) { left_ = held; }
    void SteerRight(bool held) { right_ = held; }

    // -1..1 from buttons and keys.
    float throttle() const;
    float steering() const;
    float speed() const { return speed_; }

    void Describe(Describer& d) override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnDisable() override;

  private:
    bool gas_ = false, reverse_ = false, left_ = false, right_ = false;
    float speed_ = 0.0f;
    float heading_ = 0.0f;  // degrees about up; the body's turn is ours, not the contacts'
    bool headingKnown_ = false;
};

}  // namespace tv
