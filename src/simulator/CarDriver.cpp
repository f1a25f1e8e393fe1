/*
 * Turns held buttons and keys into a forward speed and a heading, and writes both onto the
 * vehicle's rigid body at each physics step. The button methods only store flags; throttle() and
 * steering() merge them with the keys when the step asks, so the two kinds of input can be mixed.
 * Vertical velocity is taken back from the body unchanged.
 */
#include "simulator/CarDriver.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

TV_COMPONENT(CarDriver);

void CarDriver::Describe(Describer& d) {
    d.Field("maxSpeed", maxSpeed);
    d.Field("acceleration", acceleration);
    d.Field("turnRate", turnRate);
    d.Field("fullTurnSpeed", fullTurnSpeed);
    d.Property("throttle", &CarDriver::throttle);
    d.Property("steering", &CarDriver::steering);
    d.Property("speed", &CarDriver::speed);
    d.Method("Gas", &CarDriver::Gas);
    d.Method("Reverse", &CarDriver::Reverse);
    d.Method("SteerLeft", &CarDriver::SteerLeft);
    d.Method("SteerRight", &CarDriver::SteerRight);
}

namespace {
bool Held(KeyCode a, KeyCode b) {
    return Input::GetKey(a) || Input::GetKey(b);
}
}  // namespace

float CarDriver::throttle() const {
    // Opposite inputs held together cancel to 0, which FixedUpdate treats like no throttle.
    float forward = (gas_ || Held(KeyCode::UpArrow, KeyCode::W)) ? 1.0f : 0.0f;
    float back = (reverse_ || Held(KeyCode::DownArrow, KeyCode::S)) ? 1.0f : 0.0f;
    return forward - back;
}

float CarDriver::steering() const {
    float r = (right_ || Held(KeyCode::RightArrow, KeyCode::D)) ? 1.0f : 0.0f;
    float l = (left_ || Held(KeyCode::LeftArrow, KeyCode::A)) ? 1.0f : 0.0f;
    return r - l;
}

void CarDriver::OnEnable() {
    speed_ = 0.0f;
    headingKnown_ = false;  // taken at the first step, after whoever showed it placed it
}

void CarDriver::FixedUpdate() {
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body || body->isKinematic) return;
    float dt = Time::fixedDeltaTime();
    float t = throttle();
    float target = t >= 0 ? t * maxSpeed : t * maxSpeed * 0.5f;
    // Without throttle the speed falls twice as fast: at 6 m/s² and a 0.02 s step, by 0.24 instead
    // of 0.12 m/s.
    float step = (t == 0 ? 2.0f : 1.0f) * acceleration * dt;
    speed_ += std::clamp(target - speed_, -step, step);
    if (!headingKnown_) {
        heading_ = transform().eulerAngles().y;
        headingKnown_ = true;
    }
    // Signed, so backing reverses the turn: -2 of 4 m/s gives -0.5. At rest there is no turn.
    float grip = std::clamp(speed_ / fullTurnSpeed, -1.0f, 1.0f);
    heading_ += steering() * turnRate * grip * dt;
    Quaternion turn = Quaternion::Euler(0, heading_, 0);
    body->setRotation(turn);
    body->setAngularVelocity(Vector3::zero());
    body->setVelocity(turn * Vector3::forward() * speed_ + Vector3{0, body->velocity().y, 0});
}

void CarDriver::OnDisable() {
    // Cleared so a button held at this moment does not drive the vehicle after the next enable.
    gas_ = reverse_ = left_ = right_ = false;
    speed_ = 0.0f;
}

}  // namespace tv
