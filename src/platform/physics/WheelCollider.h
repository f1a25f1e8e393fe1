#pragma once
// A wheel on a suspension. All wheel colliders under one dynamic rigid body make that body a
// ray-cast vehicle: each wheel casts a ray down its transform's -y from `center` (the top
// of the suspension) over `suspensionDistance` + `radius`, a spring of `spring` newtons per
// metre and a damper of `damper` newton-seconds per metre hold the body up, and the tyre
// turns `motorTorque` (newton-metres) into a push along the wheel's forward axis.
// `steerAngle` (degrees) turns the wheel about the body's up axis; positive turns right.
// The spring rests with the wheel at the full suspension distance.

#include "platform/physics/Collider.h"

namespace tv {

struct WheelHit {
    Vector3 point;
    Vector3 normal;
    float force = 0;  // suspension force, newtons
    Ref<Collider> collider;
};

class WheelCollider final : public Collider {
  public:
    Vector3 center;
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    float spring = 35000.0f;
    float damper = 4500.0f;
    // Tyre grip: the largest tyre push is this many times the load on the wheel.
    float friction = 2.0f;
    // How much of the sideways tyre push rolls the body (0 none, 1 all of it).
    float rollInfluence = 0.1f;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;

    bool isGrounded() const { return grounded_; }
    // Revolutions per minute, positive rolling forward.
    float rpm() const { return rpm_; }
    // World pose of the wheel's centre, turned by steering and rolling.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // False while the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;

    void Describe(Describer& d) override;

  protected:
    void AppendShapeKey(ShapeKey& key) const override;
    std::unique_ptr<physics_detail::ShapeHolder> BuildShape(Vector3 scale, std::string& error) const override;
    void LocalBox(Vector3& c, Vector3& extents) const override;
    bool IsWheel() const override { return true; }

  private:
    friend struct physics_detail::WorldImpl;
    bool grounded_ = false;
    float rpm_ = 0;
    float suspensionLength_ = -1;  // below `center`; negative until the first step
    float rotation_ = 0;           // rolled angle, radians
    WheelHit hit_;
};

}  // namespace tv
