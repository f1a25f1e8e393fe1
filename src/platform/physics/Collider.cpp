/*
 * Holds what the collider shapes share: box arithmetic, joining and leaving the physics world, and
 * finding the rigid body a collider belongs to. Derived classes supply LocalBox and the shape key,
 * and the code here builds on those.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsInternal.h"

namespace tv {

using namespace physics_detail;

bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    Vector3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
}

// Works on the corners, as center and extents both move: a box from -1 to 1 in x that takes in 3
// gets center 1 and extent 2.
void Bounds::Encapsulate(Vector3 p) {
    Vector3 lo = min(), hi = max();
    lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
    hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

bool Collider::ShapeKeyHolds(const ShapeKey& key) const {
    ShapeKey own;
    AppendShapeKey(own);
    // A full key carries three more values than the collider's own, which are not compared here.
    if (key.size != own.size + 3) return false;
    for (size_t k = 0; k < own.size; ++k)
        if (!(own.values[k] == key.values[k])) return false;
    return true;
}

Collider::~Collider() {
    // The world must not keep a reference to a collider that is gone.
    if (world_) world_->Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (entry_) return entry_->owner ? entry_->owner->rb : nullptr;
    // Not in a world: the rigid body it would join.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->object().GetComponent<Rigidbody>(); rb && rb->enabled()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    Vector3 c, e;
    LocalBox(c, e);
    Matrix4x4 m = transform().localToWorldMatrix();
    Vector3 first = m.MultiplyPoint(c - e);
    // Starts from a real corner so that the origin is not drawn in. The bits of i pick the signs
    // of the others: 5 is +x, -y, +z.
    Bounds b(first, {});
    for (int i = 1; i < 8; ++i) {
        Vector3 corner{i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z};
        b.Encapsulate(m.MultiplyPoint(c + corner));
    }
    return b;
}

void Collider::Describe(Describer& d) {
    d.Field("isTrigger", isTrigger);
}

void Collider::OnEnable() {
    if (!world_) engine().System<PhysicsWorld>().Add(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Remove(*this);
}

void Collider::OnDestroy() {
    if (world_) world_->Remove(*this);
}

}  // namespace tv
