/*
 * Builds a Bullet capsule along one axis, turning the end-to-end height into the straight length
 * Bullet expects. The shape key includes the direction, so turning the capsule to another axis
 * changes the key too.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/physics/PhysicsInternal.h"

namespace tv {

using namespace physics_detail;

TV_COMPONENT(CapsuleCollider);

void CapsuleCollider::Describe(Describer& d) {
    Collider::Describe(d);
    d.Field("center", center);
    d.Field("radius", radius);
    d.Field("height", height);
    d.Field("direction", direction);
}

void CapsuleCollider::AppendShapeKey(ShapeKey& key) const {
    ShapeNumbers([&](auto... n) { key.Add(n...); });
}

bool CapsuleCollider::ShapeKeyHolds(const ShapeKey& key) const {
    return ShapeNumbers([&](auto... n) { return key.StartsWith(n...); });
}

std::unique_ptr<ShapeHolder> CapsuleCollider::BuildShape(Vector3 scale, std::string& error) const {
    // Checked first because the direction is used as an index below.
    if (direction < 0 || direction > 2) {
        error = "direction must be 0 (x), 1 (y) or 2 (z), not " + std::to_string(direction);
        return nullptr;
    }
    Vector3 a = Abs(scale);
    // i is the long axis, j and k the two across it: direction 2 gives i = 2, j = 0, k = 1. The
    // larger scale across sets the radius.
    int i = direction, j = (direction + 1) % 3, k = (direction + 2) % 3;
    float r = std::fmax(std::fabs(radius) * std::fmax(a[j], a[k]), 1e-4f);
    float length = std::fabs(height) * a[i];
    // Height 2 with radius 0.5 leaves 1 straight; height 0.6 leaves 0, which makes a sphere.
    float straight = std::fmax(0.0f, length - 2.0f * r);  // Bullet counts the straight part only
    auto s = std::make_unique<ShapeHolder>();
    if (direction == 0)
        s->shape = std::make_unique<btCapsuleShapeX>(r, straight);
    else if (direction == 1)
        s->shape = std::make_unique<btCapsuleShape>(r, straight);
    else
        s->shape = std::make_unique<btCapsuleShapeZ>(r, straight);
    s->offset = Vector3::Scale(center, scale);
    s->halfExtents = {r, r, r};
    s->halfExtents[i] = r + straight * 0.5f;
    // A cylinder plus the two caps, which together make one sphere.
    s->volume = Mathf::PI * r * r * straight + 4.0f / 3.0f * Mathf::PI * r * r * r;
    return s;
}

void CapsuleCollider::LocalBox(Vector3& c, Vector3& extents) const {
    c = center;
    float r = std::fabs(radius);
    extents = {r, r, r};
    // A direction out of range leaves a cube around the radius.
    if (direction >= 0 && direction <= 2) extents[direction] = std::fmax(r, std::fabs(height) * 0.5f);
}

}  // namespace tv
