#pragma once
// The accelerometer of a phone, emulated on a desktop. The player tilts a virtual
// device with keys, the mouse or a gamepad's right stick; the reading eases toward that
// attitude through a low-pass filter, as a real sensor does, instead of jumping.
//
// The reading is gravity in the device's frame for a phone held in landscape: x to the
// right of the screen, y up the screen, z out of the screen towards the player. Lying
// flat, screen up, it reads (0, 0, −1). The virtual device rests as a phone held in the
// hands, its top raised `restPitch` degrees from flat. Tilting it left or right (the right
// edge down is positive roll) changes x; tilting it forward (the top edge away, towards
// flat) or back (towards upright) changes y and z:
//
//   a = (sin r · sin p, −cos r · sin p, −cos p),  r = roll, p = restPitch − forward tilt

#include "platform/Math.h"

namespace tv {

class TiltEmulator {
  public:
    // What is steering it this frame.
    struct Controls {
        bool left = false, right = false, forward = false, back = false;  // keys
        bool mouseSteer = false;  // the modifier is held: the mouse steers
        Vector2 mouse;            // -1..1 from the middle of the window (+y towards its top)
        Vector2 stick;            // -1..1, +y pushed forward
    };

    float maxTilt = 30.0f;    // degrees at a full key, stick or window edge
    float restPitch = 40.0f;  // degrees up from flat when nothing steers
    float smoothing = 0.15f;  // seconds: the filter's time constant
    float stickDeadZone = 0.15f;

    // Sets the target from the controls, then eases toward it by dt seconds.
    void Update(const Controls& controls, float dt);
    // Scripted runs: holds the target tilt in degrees (roll right, tilt forward) until
    // ReleaseTarget, whatever the controls say.
    void SetTarget(float roll, float forward);
    void ReleaseTarget() { held_ = false; }
    // Jumps to the target at once.
    void Settle() { current_ = target_; }

    Vector2 target() const { return target_; }  // (roll, forward) degrees
    Vector2 angles() const { return current_; }
    Vector3 acceleration() const { return Reading(current_.x, current_.y); }
    // The reading for a device rolled `roll` degrees and tilted `forward` degrees.
    Vector3 Reading(float roll, float forward) const;

  private:
    Vector2 target_, current_;
    bool held_ = false;
};

}  // namespace tv
