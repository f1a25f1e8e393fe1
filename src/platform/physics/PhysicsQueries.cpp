// The 3D world's questions: rays, overlaps and a vehicle's wheel rays, against the shapes
// as of the last step, with the colliders added since then built first.

#include <algorithm>

#include "platform/Log.h"
#include "platform/SmallSort.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayIndex.h"

namespace tv {

using namespace physics_detail;

namespace {

// Rays of unlimited length are cut here; far beyond any level.
constexpr float kLongestRay = 1.0e6f;

// A layer outside 0 to 31 counts as layer 0, because shifting by a negative count or by 32 and
// more is undefined. The unsigned cast keeps the shift plain for a mask of -1. With mask 4, layer
// 2 gives 4 >> 2 = 1 and passes, while layer 40 is read as 0 and fails.
bool InMask(int layerMask, const Collider& c) {
    int layer = c.object().layer;
    if (layer < 0 || layer > 31) layer = 0;
    return (static_cast<unsigned>(layerMask) >> layer) & 1u;
}

// Query filter shared by rays, overlaps and wheel rays.
struct Filter {
    const WorldImpl* impl;
    int layerMask;
    bool triggers;
    const RbEntry* skipBody = nullptr;  // a vehicle's own body and what moves with it

    // Coarse test, made before any shape is looked at. A body passes whatever its layers, since
    // its children may sit on different ones; the callbacks test the layer again once ColliderOf
    // has named the child that was hit. Objects without an entry are refused.
    bool AcceptsObject(const btCollisionObject* o) const {
        auto* e = static_cast<const Entry*>(o->getUserPointer());
        if (!e) return false;
        if (e->kind == EntryKind::Body) return e != skipBody;
        auto* c = static_cast<const ColEntry*>(e);
        if (c->trigger && !triggers) return false;
        // Colliders with an object of their own and an owner are triggers that follow the body, so
        // they are skipped along with it.
        if (skipBody && c->owner == skipBody) return false;
        return InMask(layerMask, *c->collider);
    }
};

struct RayCallback : btCollisionWorld::RayResultCallback {
    Filter filter;
    bool all = false;
    struct Found {
        float fraction;
        Collider* collider;
        btVector3 normal;
    };
    // The nearest hit (kept in place: a ray is asked for many times a frame), or with `all`
    // every hit in `found`.
    bool any = false;
    // Means something only while `any` is true.
    Found nearest{};
    std::vector<Found> found;

    // Both masks are left wide open because needsCollision is overridden below and does the
    // choosing.
    explicit RayCallback(Filter f) : filter(f) {
        m_collisionFilterGroup = kMaskAll;
        m_collisionFilterMask = kMaskAll;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.AcceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    // The return value tells Bullet how much of the ray still matters. Returning the hit's
    // fraction cuts the ray there, so a later hit can only be nearer and may simply replace
    // `nearest`. With `all` the fraction is left as it was, and hits farther along keep coming.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // A lone convex shape comes without shape info, and -1 stands for that. A compound gives
        // part -1 with the child's index, which is how ColliderOf tells a child from a mesh
        // triangle.
        int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = filter.impl->ColliderOf(r.m_collisionObject, part, index);
        // A hit on an unwanted layer leaves the fraction alone, so it does not hide what lies
        // behind it.
        if (!c || !InMask(filter.layerMask, *c)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A zero normal is passed on as it is, since normalizing it would divide by zero.
        if (n.length2() > 0) n.normalize();
        if (all) {
            found.push_back({r.m_hitFraction, c, n});
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        any = true;
        nearest = {r.m_hitFraction, c, n};
        return r.m_hitFraction;
    }
};

// Wheel rays of one vehicle: its own body and what moves with it are not ground.
class WheelRaycaster final : public btVehicleRaycaster {
  public:
    WheelRaycaster(WorldImpl& impl, RbEntry& body) : impl_(impl), body_(body) {}

    // The vehicle takes a null return as "no ground under this wheel", so a hit on a collider that
    // is not a rigid body must still return some body. Triggers are left out and each layer counts
    // as ground.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        RayCallback cb(Filter{&impl_, Physics::AllLayers, false, &body_});
        impl_.world.rayTest(from, to, cb);
        WheelRay ray;
        void* ground = nullptr;
        if (cb.any) {
            auto& f = cb.nearest;
            result.m_distFraction = f.fraction;
            result.m_hitPointInWorld = from.lerp(to, f.fraction);
            result.m_hitNormalInWorld = f.normal;
            ray = {true, FromBt(result.m_hitPointInWorld), FromBt(f.normal), Ref<Collider>(f.collider)};
            // The vehicle only needs a rigid body to push against; static ground is the fixed one.
            const btRigidBody* rb = btRigidBody::upcast(cb.m_collisionObject);
            ground = rb ? const_cast<btRigidBody*>(rb) : &btTypedConstraint::getFixedBody();
        }
        // A ray that misses is stored too, as an empty record. Bullet casts one ray per wheel in
        // wheel order, so slot i stays the ray of wheel i, which Pull relies on. Push sets the
        // count back to 0 before each vehicle update.
        if (body_.wheelRayCount < body_.wheelRays.size()) body_.wheelRays[body_.wheelRayCount] = ray;
        ++body_.wheelRayCount;
        return ground;
    }

  private:
    WorldImpl& impl_;
    RbEntry& body_;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    Filter filter;
    // Kept to tell which side of a contact is the question and which is the answer.
    const btCollisionObject* probe;
    std::vector<Collider*> found;

    OverlapCallback(Filter f, const btCollisionObject* p) : filter(f), probe(p) {
        m_collisionFilterGroup = kMaskAll;
        m_collisionFilterMask = kMaskAll;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.AcceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int part0, int index0,
                             const btCollisionObjectWrapper* w1, int part1, int index1) override {
        // Bullet may hand over the probe as either side, so the part and index have to be taken
        // from the same side as the other object.
        bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* o = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c =
            filter.impl->ColliderOf(o, firstIsProbe ? part1 : part0, firstIsProbe ? index1 : index0);
        // One collider can yield many contact points, and a mesh one for each of several
        // triangles; the search keeps it to a single entry.
        if (c && InMask(filter.layerMask, *c) && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }
};

}  // namespace

// The raycaster keeps plain references to both arguments and the vehicle a plain pointer to the
// raycaster, so it must outlive the vehicle and not the body's entry. TakeOut drops them in that
// order.
std::unique_ptr<btVehicleRaycaster> physics_detail::MakeWheelRaycaster(WorldImpl& impl, RbEntry& body) {
    return std::make_unique<WheelRaycaster>(impl, body);
}

static bool WantsTriggers(bool byDefault, QueryTriggerInteraction q) {
    if (q == QueryTriggerInteraction::UseGlobal) return byDefault;
    return q == QueryTriggerInteraction::Collide;
}

// The fraction runs from 0 at `from` to 1 at `to`: with a length of 20, a fraction of 0.25 gives a
// distance of 5. The transform is the rigid body's when there is one, else the collider's.
static void FillHit(const btVector3& from, const btVector3& to, float length, float fraction, Collider& c,
                    const btVector3& normal, RaycastHit& hit) {
    hit.point = FromBt(from.lerp(to, fraction));
    hit.normal = FromBt(normal);
    hit.distance = fraction * length;
    hit.collider = &c;
    Rigidbody* rb = c.attachedRigidbody();
    hit.rigidbody = rb;
    hit.transform = rb ? &rb->transform() : &c.transform();
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* hit,
                           int layerMask, QueryTriggerInteraction triggers, const Rigidbody* ignored) {
    Vector3 d = direction.normalized();
    // NaN needs its own test: it fails the comparison with 0, and fmin would then quietly turn it
    // into the longest ray. Infinity is allowed and gets cut to kLongestRay.
    if (d == Vector3{} || !IsFinite(origin) || std::isnan(maxDistance) || maxDistance <= 0) return false;
    if (impl_->dirty) impl_->SyncStructure();
    float length = std::fmin(maxDistance, kLongestRay);
    btVector3 from = ToBt(origin), to = ToBt(origin + d * length);
    // A rigid body not in this world has nothing here that moves with it.
    const RbEntry* skip = ignored && ignored->world_ == this ? ignored->entry_ : nullptr;
    RayCallback cb(Filter{impl_.get(), layerMask, WantsTriggers(queriesHitTriggers, triggers), skip});
    impl_->rays->RayTest(*impl_, from, to, cb);
    // On a miss the caller's `hit` is left untouched.
    if (!cb.any) return false;
    if (hit) FillHit(from, to, length, cb.nearest.fraction, *cb.nearest.collider, cb.nearest.normal, *hit);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    RaycastAll(origin, direction, maxDistance, layerMask, triggers, out);
    return out;
}

void PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                              QueryTriggerInteraction triggers, std::vector<RaycastHit>& out) {
    // Cleared before the arguments are checked, so a refused ray leaves an empty list and not the
    // hits of an earlier call.
    out.clear();
    Vector3 d = direction.normalized();
    if (d == Vector3{} || !IsFinite(origin) || std::isnan(maxDistance) || maxDistance <= 0) return;
    if (impl_->dirty) impl_->SyncStructure();
    float length = std::fmin(maxDistance, kLongestRay);
    btVector3 from = ToBt(origin), to = ToBt(origin + d * length);
    RayCallback cb(Filter{impl_.get(), layerMask, WantsTriggers(queriesHitTriggers, triggers)});
    cb.all = true;
    // The hits go into a list kept for the purpose (rays like this are cast every frame).
    static thread_local std::vector<RayCallback::Found> found;
    // The list still holds the previous call's hits. It is emptied, lent to the callback and
    // swapped back after the ray, so its memory is used again.
    found.clear();
    cb.found.swap(found);
    impl_->rays->RayTest(*impl_, from, to, cb);
    cb.found.swap(found);
    // Hits arrive in the order the shapes were visited, not by distance. Fractions 0.6 and 0.2 on
    // a ray of length 10 come out as distances 2 and 6.
    SortSmallStable(found.begin(), found.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    // Nothing is merged here: a collider reported twice gets two entries.
    for (auto& f : found) {
        RaycastHit& h = out.emplace_back();
        FillHit(from, to, length, f.fraction, *f.collider, f.normal, h);
    }
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 position, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    if (!IsFinite(position) || !std::isfinite(radius) || radius < 0) return {};
    if (impl_->dirty) impl_->SyncStructure();
    // A radius of 0 is a valid question, so it is raised to a tiny sphere; negative and non-finite
    // radii have already returned an empty list.
    btSphereShape sphere(std::fmax(radius, 1e-4f));
    // The probe is never added to the world and lives only for this call. The result lists
    // colliders in the order they were met, not by distance.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(ToBt(position, Quaternion::identity()));
    OverlapCallback cb(Filter{impl_.get(), layerMask, WantsTriggers(queriesHitTriggers, triggers)}, &probe);
    impl_->world.contactTest(&probe, cb);
    return cb.found;
}

}  // namespace tv
