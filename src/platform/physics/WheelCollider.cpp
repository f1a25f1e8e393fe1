/*
 * Describes a wheel and reports its pose and ground contact. It builds no collision shape; the
 * contact, suspension length and rolled angle it reports are state kept in its private fields.
 */
#include "platform/physics/WheelCollider.h"

#include "platform/physics/PhysicsInternal.h"

namespace tv {

using namespace physics_detail;

TV_COMPONENT(WheelCollider);

void WheelCollider::Describe(Describer& d) {
    d.Field("center", center);
    d.Field("radius", radius);
    d.Field("suspensionDistance", suspensionDistance);
    d.Field("spring", spring);
    d.Field("damper", damper);
    d.Field("friction", friction);
    d.Field("rollInfluence", rollInfluence);
    d.Field("motorTorque", motorTorque);
    d.Field("brakeTorque", brakeTorque);
    d.Field("steerAngle", steerAngle);
    d.Property("isGrounded", &WheelCollider::isGrounded);
    d.Property("rpm", &WheelCollider::rpm);
}

void WheelCollider::AppendShapeKey(ShapeKey& key) const {
    // The wheel's place on the body; the rest is read every step.
    key.Add(center.x, center.y, center.z);
}

std::unique_ptr<ShapeHolder> WheelCollider::BuildShape(Vector3, std::string&) const {
    return nullptr;
}

void WheelCollider::LocalBox(Vector3& c, Vector3& extents) const {
    float travel = std::fmax(0.0f, suspensionDistance);
    float r = std::fabs(radius);
    // Covers the wheel over its whole travel. Radius 0.5 and distance 0.3 put the box's centre
    // 0.15 below `center` with a half height of 0.65, from 0.5 above to 0.8 below.
    c = center - Vector3{0, travel * 0.5f, 0};
    extents = {r, r + travel * 0.5f, r};
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    Quaternion q = t.rotation();
    // A negative length means no step has run yet, so the wheel is shown fully extended.
    float travel = suspensionLength_ >= 0 ? suspensionLength_ : std::fmax(0.0f, suspensionDistance);
    position = t.TransformPoint(center) + q * Vector3::down() * travel;
    // Read from the right: roll about the axle, then steer, then turn with the transform. Steering
    // first would tilt the rolling axis wrongly.
    rotation = q * Quaternion::AngleAxis(steerAngle, Vector3::up()) *
               Quaternion::AngleAxis(rotation_ * Mathf::Rad2Deg, Vector3::right());
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    // `hit` is left untouched in the air.
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

}  // namespace tv
