/*
 * Holds one side's record of a collision and gives access to the other side through references.
 */
#include "platform/physics/Collision.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

// The body is looked up once, so the record keeps the one the collider had at that moment.
Collision::Collision(Collider& other, Vector3 relativeVelocity, std::vector<ContactPoint> contacts)
    : collider_(&other),
      rigidbody_(other.attachedRigidbody()),
      relativeVelocity_(relativeVelocity),
      contacts_(std::move(contacts)) {}

Collider& Collision::collider() const {
    return *collider_;
}
SceneObject& Collision::gameObject() const {
    return collider_->object();
}
Rigidbody* Collision::rigidbody() const {
    return rigidbody_.get();
}

Transform& Collision::transform() const {
    // The body may sit on a parent, so this can differ from the transform of gameObject().
    if (Rigidbody* rb = rigidbody_.get()) return rb->transform();
    return collider_->transform();
}

const ContactPoint& Collision::GetContact(int index) const {
    // With 2 contacts, 0 and 1 are valid and 2 throws; a default record throws for any index.
    if (index < 0 || index >= contactCount())
        throw MissingReference("Collision contact " + std::to_string(index) + " of " +
                               std::to_string(contactCount()) + " does not exist.");
    return contacts_[static_cast<size_t>(index)];
}

}  // namespace tv
