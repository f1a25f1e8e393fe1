/*
 * Start records the object's resting place, scale and angle, and Update rebuilds the pose from
 * those and a running clock, so errors never pile up from frame to frame.
 */
#include "mini/Oscillator.h"

#include <cmath>

namespace tv {

TV_COMPONENT(Oscillator);

void Oscillator::Describe(Describer& d) {
    d.Field("period", period);
    d.Field("scaleFrom", scaleFrom);
    d.Field("scaleTo", scaleTo);
    d.Field("turn", turn);
    d.Field("spin", spin);
    d.Field("lift", lift);
    d.Field("phase", phase);
    d.Field("unscaled", unscaled);
}

void Oscillator::Start() {
    place_ = transform().localPosition();
    scale_ = transform().localScale();
    angle_ = transform().localEulerAngles().z;
}

float Oscillator::Swing(float t) const {
    if (period <= 0) return 0;
    // A raised cosine eases at both ends: with period 2 and phase 0 it gives 0 at t = 0, 0.5 at
    // 0.5 and 1 at 1.
    return 0.5f - 0.5f * std::cos(2 * Mathf::PI * (t / period + phase));
}

void Oscillator::Update() {
    clock_ += unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    const float s = Swing(clock_);
    // The swing's middle, in -1..1, for the turn and the lift.
    const float mid = period > 0 ? std::sin(2 * Mathf::PI * (clock_ / period + phase)) : 0;
    Transform& t = transform();
    t.setLocalScale({scale_.x * (scaleFrom.x + (scaleTo.x - scaleFrom.x) * s),
                     scale_.y * (scaleFrom.y + (scaleTo.y - scaleFrom.y) * s), scale_.z});
    // Rotation is written only when asked for, which leaves other code free to turn an object that
    // merely pulses.
    if (turn != 0 || spin != 0)
        t.setLocalRotation(Quaternion::Euler(0, 0, angle_ + turn * mid + std::fmod(spin * clock_, 360.0f)));
    if (lift != 0) t.setLocalPosition({place_.x, place_.y + lift * mid, place_.z});
}

}  // namespace tv
