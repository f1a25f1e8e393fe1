/*
 * Builds a Bullet box from the center and size under the transform's scale. Writing and checking
 * the shape key both go through ShapeNumbers, so the order of the numbers cannot differ between
 * them.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/physics/PhysicsInternal.h"

namespace tv {

using namespace physics_detail;

TV_COMPONENT(BoxCollider);

void BoxCollider::Describe(Describer& d) {
    Collider::Describe(d);
    d.Field("center", center);
    d.Field("size", size);
}

void BoxCollider::AppendShapeKey(ShapeKey& key) const {
    ShapeNumbers([&](auto... n) { key.Add(n...); });
}

bool BoxCollider::ShapeKeyHolds(const ShapeKey& key) const {
    return ShapeNumbers([&](auto... n) { return key.StartsWith(n...); });
}

std::unique_ptr<ShapeHolder> BoxCollider::BuildShape(Vector3 scale, std::string&) const {
    Vector3 half = Vector3::Scale(Abs(size), Abs(scale)) * 0.5f;
    // A zero size or scale still gives a box with some thickness.
    for (int k = 0; k < 3; ++k) half[k] = std::fmax(half[k], 1e-4f);
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet keeps its margin inside the box; a thin box needs a thinner margin.
    float thinnest = std::fmin(half.x, std::fmin(half.y, half.z));
    // A smallest half size of 0.02 gives a margin of 0.01; from 0.08 up it is 0.04.
    box->setMargin(std::fmin(0.04f, thinnest * 0.5f));
    auto s = std::make_unique<ShapeHolder>();
    s->shape = std::move(box);
    s->offset = Vector3::Scale(center, scale);
    s->halfExtents = half;
    // These are half sizes, hence the 8.
    s->volume = 8.0f * half.x * half.y * half.z;
    return s;
}

void BoxCollider::LocalBox(Vector3& c, Vector3& extents) const {
    c = center;
    extents = Abs(size) * 0.5f;
}

}  // namespace tv
