#include "simulator/CarDriver.h"

#include <cmath>

#include "platform/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace tv {

TV_COMPONENT(CarDriver);

void CarDriver::Describe(Describer& d) {
    d.Field("wheels", wheels);
    d.Field("motorTorque", motorTorque);
    d.Field("brakeTorque", brakeTorque);
    d.Field("maxSteerAngle", maxSteerAngle);
    d.Field("maxSpeed", maxSpeed);
    d.Property("throttle", &CarDriver::throttle);
    d.Property("steering", &CarDriver::steering);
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
    float forward = (gas_ || Held(KeyCode::UpArrow, KeyCode::W)) ? 1.0f : 0.0f;
    float back = (reverse_ || Held(KeyCode::DownArrow, KeyCode::S)) ? 1.0f : 0.0f;
    return forward - back;
}

float CarDriver::steering() const {
    float r = (right_ || Held(KeyCode::RightArrow, KeyCode::D)) ? 1.0f : 0.0f;
    float l = (left_ || Held(KeyCode::LeftArrow, KeyCode::A)) ? 1.0f : 0.0f;
    return r - l;
}

void CarDriver::FixedUpdate() {
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body || body->isKinematic) return;
    float t = throttle();
    float along = Vector3::Dot(body->velocity(), transform().forward());
    // Pressing against the way it rolls brakes first, as a driver expects.
    bool braking = (t > 0 && along < -0.5f) || (t < 0 && along > 0.5f);
    bool tooFast = std::abs(along) > maxSpeed;
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider* w = wheels[i].get();
        if (!w) continue;
        w->motorTorque = braking || tooFast ? 0.0f : t * motorTorque;
        w->brakeTorque = braking ? brakeTorque : (t == 0 ? brakeTorque * 0.1f : 0.0f);
        if (i < 2) w->steerAngle = steering() * maxSteerAngle;
    }
}

void CarDriver::OnDisable() {
    gas_ = reverse_ = left_ = right_ = false;
    for (auto& w : wheels)
        if (w) w->motorTorque = 0.0f;
}

}  // namespace tv
