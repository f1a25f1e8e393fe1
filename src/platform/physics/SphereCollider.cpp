/*
 * Turns a centre and radius into a Bullet sphere, with one number list, ShapeNumbers, feeding both
 * the writing and the checking of the shape key so their order cannot drift apart.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/physics/PhysicsInternal.h"

namespace tv {

using namespace physics_detail;

TV_COMPONENT(SphereCollider);

void SphereCollider::Describe(Describer& d) {
    Collider::Describe(d);
    d.Field("center", center);
    d.Field("radius", radius);
}

void SphereCollider::AppendShapeKey(ShapeKey& key) const {
    ShapeNumbers([&](auto... n) { key.Add(n...); });
}

bool SphereCollider::ShapeKeyHolds(const ShapeKey& key) const {
    return ShapeNumbers([&](auto... n) { return key.StartsWith(n...); });
}

std::unique_ptr<ShapeHolder> SphereCollider::BuildShape(Vector3 scale, std::string&) const {
    // Radius 0.5 under scale (1, 3, 2) becomes 1.5. The floor keeps a zero radius or scale from
    // giving an empty sphere.
    float r = std::fmax(std::fabs(radius) * MaxAbs(scale), 1e-4f);
    auto s = std::make_unique<ShapeHolder>();
    s->shape = std::make_unique<btSphereShape>(r);
    s->offset = Vector3::Scale(center, scale);
    s->halfExtents = {r, r, r};
    s->volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
    return s;
}

void SphereCollider::LocalBox(Vector3& c, Vector3& extents) const {
    c = center;
    float r = std::fabs(radius);
    extents = {r, r, r};
}

}  // namespace tv
