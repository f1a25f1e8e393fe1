#pragma once
// What a behaviour is told about a collision: the other collider, its object and rigid
// body, how fast they met and where they touch. Each side of a pair gets its own record,
// seen from that side.

#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"

namespace tv {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

struct ContactPoint {
    Vector3 point;
    // Points away from the other collider, towards this side.
    Vector3 normal;
    float separation = 0;  // negative while the shapes overlap
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

class Collision {
  public:
    Collision() = default;
    Collision(Collider& other, Vector3 relativeVelocity, std::vector<ContactPoint> contacts);

    // The other side's collider (throws MissingReference once it is gone).
    Collider& collider() const;
    // The other collider's object, where its tag is read.
    SceneObject& gameObject() const;
    // The other side's rigid body, or null when it is static.
    Rigidbody* rigidbody() const;
    // The other side's rigid body's transform, or its collider's when it has none.
    Transform& transform() const;
    // The other side's velocity minus this side's, as they met.
    Vector3 relativeVelocity() const { return relativeVelocity_; }
    const std::vector<ContactPoint>& contacts() const { return contacts_; }
    int contactCount() const { return static_cast<int>(contacts_.size()); }
    const ContactPoint& GetContact(int index) const;

  private:
    Ref<Collider> collider_;
    Ref<Rigidbody> rigidbody_;
    Vector3 relativeVelocity_;
    std::vector<ContactPoint> contacts_;
};

}  // namespace tv
