#pragma once
// What a behaviour is told about a 2D collision: the other collider, its object and rigid
// body, how fast they met and where they touch. Each side of a pair gets its own record,
// seen from that side.

#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"

namespace tv {

class Collider2D;
class Rigidbody2D;
class SceneObject;
class Transform;

struct ContactPoint2D {
    Vector2 point;
    // Points away from the other collider, towards this side.
    Vector2 normal;
    float separation = 0;  // negative while the shapes overlap
    Ref<Collider2D> thisCollider;
    Ref<Collider2D> otherCollider;
};

class Collision2D {
  public:
    Collision2D() = default;
    Collision2D(Collider2D& self, Collider2D& other, Vector2 relativeVelocity,
                std::vector<ContactPoint2D> contacts);

    // The other side's collider (throws MissingReference once it is gone).
    Collider2D& collider() const;
    // This side's collider.
    Collider2D& otherCollider() const;
    // The other collider's object, where its tag is read.
    SceneObject& gameObject() const;
    // The other side's rigid body, or null when it is static.
    Rigidbody2D* rigidbody() const;
    // The other side's rigid body's transform, or its collider's when it has none.
    Transform& transform() const;
    // The other side's velocity minus this side's, as they met.
    Vector2 relativeVelocity() const { return relativeVelocity_; }
    const std::vector<ContactPoint2D>& contacts() const { return contacts_; }
    int contactCount() const { return static_cast<int>(contacts_.size()); }
    const ContactPoint2D& GetContact(int index) const;

  private:
    Ref<Collider2D> self_;
    Ref<Collider2D> collider_;
    Ref<Rigidbody2D> rigidbody_;
    Vector2 relativeVelocity_;
    std::vector<ContactPoint2D> contacts_;
};

}  // namespace tv
