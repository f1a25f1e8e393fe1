/*
 * Each late update sets this object's world rotation from the velocity of the body above it.
 */
#include "mini/FaceVelocity.h"

#include <cmath>

#include "platform/physics2d/Rigidbody2D.h"

namespace tv {

TV_COMPONENT(FaceVelocity);

void FaceVelocity::Describe(Describer& d) {
    d.Field("minSpeed", minSpeed);
}

void FaceVelocity::LateUpdate() {
    auto* body = GetComponentInParent<Rigidbody2D>();
    if (!body) return;
    const Vector2 v = body->velocity();
    // Squares are compared, so no root is needed.
    if (v.x * v.x + v.y * v.y < minSpeed * minSpeed) return;
    // Velocity (100, -100) gives -45 degrees.
    transform().setRotation(Quaternion::Euler(0, 0, std::atan2(v.y, v.x) * Mathf::Rad2Deg));
}

}  // namespace tv
