/*
 * Sums keys, mouse and stick into a target tilt, eases the current angles toward it and turns
 * angles into a gravity reading. A target set by script replaces the controls until released, yet
 * is still reached by easing.
 */
#include "platform/input/TiltEmulator.h"

#include <cmath>

namespace tv {

namespace {
// Rescales what lies past the zone so the output leaves 0 without a jump and still reaches 1: with
// zone 0.15, an input of 0.575 gives 0.425 / 0.85 = 0.5.
float DeadZone(float v, float zone) {
    if (std::fabs(v) <= zone) return 0.0f;
    return Mathf::Sign(v) * (std::fabs(v) - zone) / (1.0f - zone);
}
}  // namespace

void TiltEmulator::SetTarget(float roll, float forward) {
    target_ = {Mathf::Clamp(roll, -90.0f, 90.0f), Mathf::Clamp(forward, -90.0f, 90.0f)};
    held_ = true;
}

void TiltEmulator::Update(const Controls& c, float dt) {
    float roll = 0.0f, forward = 0.0f;
    roll += (c.right ? 1.0f : 0.0f) - (c.left ? 1.0f : 0.0f);
    forward += (c.forward ? 1.0f : 0.0f) - (c.back ? 1.0f : 0.0f);
    if (c.mouseSteer) {
        roll += Mathf::Clamp(c.mouse.x, -1.0f, 1.0f);
        forward += Mathf::Clamp(c.mouse.y, -1.0f, 1.0f);
    }
    roll += DeadZone(Mathf::Clamp(c.stick.x, -1.0f, 1.0f), stickDeadZone);
    forward += DeadZone(Mathf::Clamp(c.stick.y, -1.0f, 1.0f), stickDeadZone);
    // The sum is clamped, so a key and a full stick together still give maxTilt.
    if (!held_)
        target_ = {Mathf::Clamp(roll, -1.0f, 1.0f) * maxTilt, Mathf::Clamp(forward, -1.0f, 1.0f) * maxTilt};
    if (dt <= 0.0f) return;
    // A first-order low-pass: the same glide at any frame rate.
    float k = smoothing > 0.0f ? 1.0f - std::exp(-dt / smoothing) : 1.0f;
    current_ += (target_ - current_) * k;
}

Vector3 TiltEmulator::Reading(float roll, float forward) const {
    float r = roll * Mathf::Deg2Rad;
    float p = (restPitch - forward) * Mathf::Deg2Rad;
    return {std::sin(r) * std::sin(p), -std::cos(r) * std::sin(p), -std::cos(p)};
}

}  // namespace tv
