/*
 * Gives a behaviour one side's view of a collision through handles that are checked on use, so a
 * record kept after an object dies yields null or throws.
 */
#include "platform/physics2d/Collision2D.h"

#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace tv {

Collision2D::Collision2D(Collider2D& self, Collider2D& other, Vector2 relativeVelocity,
                         std::vector<ContactPoint2D> contacts)
    : self_(&self),
      collider_(&other),
      rigidbody_(other.attachedRigidbody()),
      relativeVelocity_(relativeVelocity),
      contacts_(std::move(contacts)) {}

Collider2D& Collision2D::collider() const {
    return *collider_;
}
Collider2D& Collision2D::otherCollider() const {
    return *self_;
}
SceneObject& Collision2D::gameObject() const {
    return collider_->object();
}
Rigidbody2D* Collision2D::rigidbody() const {
    return rigidbody_.get();
}

Transform& Collision2D::transform() const {
    // A rigid body destroyed since the record was made reads as null here, so the collider's own
    // transform answers instead.
    if (Rigidbody2D* rb = rigidbody_.get()) return rb->transform();
    return collider_->transform();
}

const ContactPoint2D& Collision2D::GetContact(int index) const {
    // Valid indices run from 0 to contactCount() - 1, so a record without contacts throws for 0
    // too.
    if (index < 0 || index >= contactCount())
        throw MissingReference("Collision2D contact " + std::to_string(index) + " of " +
                               std::to_string(contactCount()) + " does not exist.");
    return contacts_[static_cast<size_t>(index)];
}

}  // namespace tv
