#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RayIndex.h"

namespace tv {

using namespace physics_detail;

namespace {

// A pair starts touching once its shapes are this close; it stays touching while Bullet
// keeps any contact point for it (up to its breaking distance), so resting bodies that
// jitter do not report exits and entries over and over.
constexpr float kTouchSlop = 1e-3f;

// Rays of unlimited length are cut here; far beyond any level.
constexpr float kLongestRay = 1.0e6f;

// Static objects placed at once (a level being built) after which the broad phase is tidied.
constexpr int kTidyAfterPlaced = 64;

bool InMask(int layerMask, const Collider& c) {
    int layer = c.object().layer;
    if (layer < 0 || layer > 31) layer = 0;
    return (static_cast<unsigned>(layerMask) >> layer) & 1u;
}

bool IsDynamic(const Entry* e) {
    if (e->kind != EntryKind::Body) return false;
    return !static_cast<const RbEntry*>(e)->kinematic;
}

// The rigid body an entry moves with (a body itself, or a collider's owner).
const RbEntry* OwnerOf(const Entry* e) {
    if (e->kind == EntryKind::Body) return static_cast<const RbEntry*>(e);
    auto* c = static_cast<const ColEntry*>(e);
    return c->trigger ? c->owner : nullptr;
}

bool IsTriggerEntry(const Entry* e) {
    return e->kind == EntryKind::Collider && static_cast<const ColEntry*>(e)->trigger;
}

Vector3 VelocityOf(const Entry* e) {
    const RbEntry* b = OwnerOf(e);
    if (!b || !b->body) return {};
    return b->kinematic ? FromBt(b->body->getLinearVelocity()) : b->preVelocity;
}

// Which objects hear about a collider: its own, and its rigid body's when that is another.
void Listeners(Collider& c, Rigidbody* rb, SceneObject* out[2], int& n) {
    n = 0;
    out[n++] = &c.object();
    if (rb && rb->alive() && &rb->object() != &c.object()) out[n++] = &rb->object();
}

bool Registered(const Ref<Collider>& c) {
    return c && c->world() != nullptr;
}

// Query filter shared by rays, overlaps and wheel rays.
struct Filter {
    const WorldImpl* impl;
    int layerMask;
    bool triggers;
    const RbEntry* skipBody = nullptr;  // a vehicle's own body and what moves with it

    bool AcceptsObject(const btCollisionObject* o) const {
        auto* e = static_cast<const Entry*>(o->getUserPointer());
        if (!e) return false;
        if (e->kind == EntryKind::Body) return e != skipBody;
        auto* c = static_cast<const ColEntry*>(e);
        if (c->trigger && !triggers) return false;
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
    std::vector<Found> found;

    explicit RayCallback(Filter f) : filter(f) {
        m_collisionFilterGroup = kMaskAll;
        m_collisionFilterMask = kMaskAll;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.AcceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = filter.impl->ColliderOf(r.m_collisionObject, part, index);
        if (!c || !InMask(filter.layerMask, *c)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() > 0) n.normalize();
        if (all) {
            found.push_back({r.m_hitFraction, c, n});
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        found.assign(1, {r.m_hitFraction, c, n});
        return r.m_hitFraction;
    }
};

// Wheel rays of one vehicle: its own body and what moves with it are not ground.
class WheelRaycaster final : public btVehicleRaycaster {
  public:
    WheelRaycaster(WorldImpl& impl, RbEntry& body) : impl_(impl), body_(body) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        RayCallback cb(Filter{&impl_, Physics::AllLayers, false, &body_});
        impl_.world.rayTest(from, to, cb);
        WheelRay ray;
        void* ground = nullptr;
        if (!cb.found.empty()) {
            auto& f = cb.found.front();
            result.m_distFraction = f.fraction;
            result.m_hitPointInWorld = from.lerp(to, f.fraction);
            result.m_hitNormalInWorld = f.normal;
            ray = {true, FromBt(result.m_hitPointInWorld), FromBt(f.normal), Ref<Collider>(f.collider)};
            // The vehicle only needs a rigid body to push against; static ground is the fixed one.
            const btRigidBody* rb = btRigidBody::upcast(cb.m_collisionObject);
            ground = rb ? const_cast<btRigidBody*>(rb) : &btTypedConstraint::getFixedBody();
        }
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
        bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* o = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c =
            filter.impl->ColliderOf(o, firstIsProbe ? part1 : part0, firstIsProbe ? index1 : index0);
        if (c && InMask(filter.layerMask, *c) && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }
};

// Principal inertia of a shape per kilogram, in its own axes.
Vector3 UnitInertia(const ShapeHolder& s) {
    if (s.concave) {
        Vector3 e = s.halfExtents * 2.0f;
        return Vector3{e.y * e.y + e.z * e.z, e.x * e.x + e.z * e.z, e.x * e.x + e.y * e.y} / 12.0f;
    }
    btVector3 i;
    s.shape->calculateLocalInertia(1.0f, i);
    return FromBt(i);
}

}  // namespace

// ---- the world ----

WorldImpl::WorldImpl(Engine& e)
    : engine(e),
      dispatcher(&config),
      world(&dispatcher, &broadphase, &solver, &config),
      rays(std::make_unique<RayIndex>()) {
    world.setGravity(ToBt(gravity));
    // Static colliders that move are refreshed one by one (Push), so Bullet need not
    // recompute every box of a large level each step.
    world.setForceUpdateAllAabbs(false);
}

WorldImpl::~WorldImpl() {
    for (auto& b : bodies) {
        TakeOut(*b);
        if (Rigidbody* rb = b->ref.get()) {
            rb->entry_ = nullptr;
            rb->world_ = nullptr;
        }
    }
    for (auto& c : colliders) {
        if (c->object) world.removeCollisionObject(c->object.get());
        if (Collider* col = c->ref.get()) {
            col->entry_ = nullptr;
            col->world_ = nullptr;
        }
    }
    bodies.clear();
    colliders.clear();
    graveyard.clear();
}

void WorldImpl::AddBody(Rigidbody& rb) {
    auto b = std::make_unique<RbEntry>();
    b->kind = EntryKind::Body;
    b->id = nextId++;
    b->world = this;
    b->rb = &rb;
    b->ref = &rb;
    rb.entry_ = b.get();
    bodies.push_back(std::move(b));
    dirty = ownersDirty = true;
}

void WorldImpl::RemoveBody(Rigidbody& rb) {
    RbEntry* b = rb.entry_;
    if (!b) return;
    if (b->body) {
        rb.velocity_ = FromBt(b->body->getLinearVelocity());
        rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
    }
    for (auto& c : colliders)
        if (c->owner == b || c->childOf == b || c->wheelOf == b) {
            Detach(*c);
            c->owner = nullptr;
        }
    TakeOut(*b);
    PurgePairs(b->id);
    rb.entry_ = nullptr;
    std::erase_if(bodies, [b](auto& p) { return p.get() == b; });
    dirty = ownersDirty = true;
}

void WorldImpl::AddCollider(Collider& col) {
    auto c = std::make_unique<ColEntry>();
    c->kind = EntryKind::Collider;
    c->id = nextId++;
    c->world = this;
    c->collider = &col;
    c->transform = &col.transform();
    c->ref = &col;
    c->wheel = col.IsWheel();
    col.entry_ = c.get();
    colliders.push_back(std::move(c));
    dirty = true;
}

void WorldImpl::RemoveCollider(Collider& col) {
    ColEntry* c = col.entry_;
    if (!c) return;
    Detach(*c);
    if (c->shape) graveyard.push_back(std::move(c->shape));
    col.entry_ = nullptr;
    std::erase_if(colliders, [c](auto& p) { return p.get() == c; });
    dirty = true;
}

void WorldImpl::PurgePairs(std::uint64_t id) {
    std::erase_if(pairs, [id](auto& p) { return p.first.a == id || p.first.b == id; });
}

// ---- structure: which collider belongs where, and the Bullet objects for it ----

bool WorldImpl::ChainChanged(const ColEntry& c) const {
    size_t i = 0;
    for (const Transform* t = &c.collider->transform(); t; t = t->parent(), ++i)
        if (i >= c.chain.size() || c.chain[i] != t) return true;
    return i != c.chain.size();
}

RbEntry* WorldImpl::FindOwner(ColEntry& c) {
    c.chain.clear();
    RbEntry* owner = nullptr;
    for (const Transform* t = &c.collider->transform(); t; t = t->parent()) {
        c.chain.push_back(t);
        if (owner) continue;
        for (auto& comp : t->object().components())
            if (auto* rb = KindCast<Rigidbody>(comp.get()); rb && rb->entry_) {
                owner = rb->entry_;
                break;
            }
    }
    return owner;
}

void WorldImpl::ComposeRelative(const ColEntry& c, const RbEntry& b, Vector3& pos, Quaternion& rot) const {
    // Built from local values only, so an unchanged hierarchy gives the very same numbers.
    const Transform* top = &b.rb->transform();
    pos = {};
    rot = Quaternion::identity();
    for (const Transform* t = &c.collider->transform(); t && t != top; t = t->parent()) {
        pos = t->localRotation() * Vector3::Scale(pos, t->localScale()) + t->localPosition();
        rot = t->localRotation() * rot;
    }
    pos = Vector3::Scale(pos, top->lossyScale());
}

void WorldImpl::Detach(ColEntry& c) {
    if (c.object) {
        world.removeCollisionObject(c.object.get());
        c.object.reset();
        PurgePairs(c.id);
        rays->Invalidate();
    }
    if (RbEntry* b = c.childOf) {
        std::erase(b->children, &c);
        b->dirty = true;
        c.childOf = nullptr;
    }
    if (RbEntry* b = c.wheelOf) {
        std::erase(b->wheels, &c);
        b->dirty = true;
        c.wheelOf = nullptr;
    }
    c.placed = false;
    dirty = true;
}

void WorldImpl::Attach(ColEntry& c) {
    c.placed = true;
    Collider& col = *c.collider;
    if (c.wheel) {
        if (c.owner) {
            c.owner->wheels.push_back(&c);
            c.wheelOf = c.owner;
            c.owner->dirty = true;
        } else if (!c.warned) {
            Log::Warningf("WheelCollider on \"{}\" has no rigid body above it, so it carries nothing.",
                          col.transform().Path());
            c.warned = true;
        }
        return;
    }
    if (!c.shape) return;
    if (c.owner && !c.trigger) {
        c.owner->children.push_back(&c);
        c.childOf = c.owner;
        c.owner->dirty = true;
        if (c.shape->concave && !c.owner->rb->isKinematic && !c.warned) {
            Log::Warningf(
                "{} on \"{}\" moves with a dynamic rigid body; a triangle mesh does not collide with "
                "other meshes or terrain (use a convex mesh or a simpler shape).",
                col.TypeName(), col.transform().Path());
            c.warned = true;
        }
        return;
    }
    // A static collider, or a trigger (which may move with a rigid body).
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c.shape->shape.get());
    obj->setUserPointer(static_cast<Entry*>(&c));
    obj->setFriction(kFriction);
    int flags = obj->getCollisionFlags();
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.owner) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        obj->setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        // As Bullet does with a static rigid body: asleep, so a step does not recompute its
        // box; Push wakes it for a step when the game moves it.
        obj->setActivationState(ISLAND_SLEEPING);
    }
    obj->setCollisionFlags(flags);
    Transform& t = col.transform();
    c.lastPos = t.position() + t.rotation() * c.shape->offset;
    c.lastRot = t.rotation();
    c.poseStamp = 0;
    obj->setWorldTransform(ToBt(c.lastPos, c.lastRot));
    world.addCollisionObject(obj.get(), c.owner ? kGroupMovingTrigger : kGroupStatic,
                             c.owner ? kMaskAll : kMaskStatic);
    ++placedSinceTidy;
    stepsSincePlaced = 0;
    c.object = std::move(obj);
    rays->Invalidate();
}

void WorldImpl::TakeOut(RbEntry& b) {
    b.vehicle.reset();
    b.raycaster.reset();
    if (b.body) world.removeRigidBody(b.body.get());
    b.body.reset();
    b.compound.reset();
    b.empty.reset();
}

void WorldImpl::Rebuild(RbEntry& b) {
    Rigidbody& rb = *b.rb;
    Vector3 lv = rb.velocity_, av = rb.angularVelocity_;
    if (b.body) {
        lv = FromBt(b.body->getLinearVelocity());
        av = FromBt(b.body->getAngularVelocity());
    }
    TakeOut(b);
    b.dirty = false;
    b.kinematic = rb.isKinematic;

    Transform& t = rb.transform();
    Vector3 P = t.position();
    Quaternion Q = t.rotation();

    // Child poses in the body's frame, and the centre of mass.
    struct Part {
        Vector3 pos;
        Quaternion rot;
        const ShapeHolder* shape;
    };
    std::vector<Part> parts;
    float volume = 0;
    Vector3 weighted;
    for (ColEntry* c : b.children) {
        ComposeRelative(*c, b, c->relPos, c->relRot);
        Part p{c->relPos + c->relRot * c->shape->offset, c->relRot, c->shape.get()};
        parts.push_back(p);
        volume += p.shape->volume;
        weighted += p.pos * p.shape->volume;
    }
    if (rb.customCenterOfMass_)
        b.com = rb.centerOfMass_;
    else if (volume > 0)
        b.com = weighted / volume;
    else if (!parts.empty()) {
        b.com = {};
        for (auto& p : parts) b.com += p.pos / static_cast<float>(parts.size());
    } else {
        b.com = {};
    }

    // Inertia: each part's own, turned into the body's axes, plus its offset (diagonal kept).
    Vector3 inertia;
    for (auto& p : parts) {
        float w = volume > 0 ? p.shape->volume / volume : 1.0f / static_cast<float>(parts.size());
        Vector3 own = UnitInertia(*p.shape);
        Vector3 ax = p.rot * Vector3::right(), ay = p.rot * Vector3::up(), az = p.rot * Vector3::forward();
        Vector3 d = p.pos - b.com;
        for (int k = 0; k < 3; ++k) {
            float turned = ax[k] * ax[k] * own.x + ay[k] * ay[k] * own.y + az[k] * az[k] * own.z;
            inertia[k] += w * (turned + d.sqrMagnitude() - d[k] * d[k]);
        }
    }
    if (parts.empty()) inertia = {0.1f, 0.1f, 0.1f};  // a ball half a metre round
    for (int k = 0; k < 3; ++k) inertia[k] = std::fmax(inertia[k], 1e-6f);
    b.unitInertia = inertia;

    btCollisionShape* shape;
    if (parts.empty()) {
        b.empty = std::make_unique<btEmptyShape>();
        shape = b.empty.get();
    } else if (parts.size() == 1 && parts[0].pos == b.com && parts[0].rot == Quaternion::identity()) {
        // One shape at the centre of mass needs no compound around it.
        shape = const_cast<btCollisionShape*>(parts[0].shape->shape.get());
    } else {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        for (auto& p : parts)
            b.compound->addChildShape(ToBt(p.pos - b.com, p.rot),
                                      const_cast<btCollisionShape*>(p.shape->shape.get()));
        shape = b.compound.get();
    }

    float m = std::fmax(rb.mass, 1e-7f);
    b.mass = rb.mass;
    btRigidBody::btRigidBodyConstructionInfo info(b.kinematic ? 0.0f : m, nullptr, shape,
                                                  b.kinematic ? btVector3(0, 0, 0) : ToBt(inertia * m));
    info.m_friction = kFriction;
    info.m_linearDamping = 0;  // drag is ours (Pull)
    info.m_angularDamping = 0;
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    b.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *b.body;
    body.setUserPointer(static_cast<Entry*>(&b));
    // Gravity is set per body each step (useGravity); no gyroscopic terms, as the game expects.
    body.setFlags(BT_DISABLE_WORLD_GRAVITY);
    btTransform pose = ToBt(P + Q * b.com, Q);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    if (b.kinematic) {
        int flags = body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setLinearVelocity(ToBt(lv));
        body.setAngularVelocity(ToBt(av));
        if (!parts.empty()) {
            // Swept tests keep fast bodies from passing through thin walls.
            btVector3 lo, hi;
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 e = (hi - lo) * 0.5f;
            float smallest = std::fmax(1e-3f, std::fmin(e.x(), std::fmin(e.y(), e.z())));
            body.setCcdMotionThreshold(smallest * 0.5f);
            body.setCcdSweptSphereRadius(smallest * 0.4f);
        }
    }
    world.addRigidBody(&body, b.kinematic ? kGroupKinematic : kGroupDynamic, parts.empty() ? 0 : kMaskAll);
    b.lastPos = t.position();
    b.lastRot = t.rotation();
    if (!b.wheels.empty() && !b.kinematic) BuildVehicle(b);
}

void WorldImpl::BuildVehicle(RbEntry& b) {
    btRaycastVehicle::btVehicleTuning tuning;
    b.raycaster = std::make_unique<WheelRaycaster>(*this, b);
    b.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body.get(), b.raycaster.get());
    b.vehicle->setCoordinateSystem(0, 1, 2);
    Transform& t = b.rb->transform();
    Quaternion Qi = Quaternion::Inverse(t.rotation());
    Vector3 P = t.position();
    for (ColEntry* c : b.wheels) {
        auto& w = static_cast<WheelCollider&>(*c->collider);
        Transform& wt = w.transform();
        Vector3 top = Qi * (wt.TransformPoint(w.center) - P) - b.com;
        Vector3 down = Qi * (wt.rotation() * Vector3::down());
        Vector3 axle = Qi * (wt.rotation() * Vector3::left());
        b.vehicle->addWheel(ToBt(top), ToBt(down), ToBt(axle), std::fmax(0.0f, w.suspensionDistance),
                            std::fmax(1e-3f, w.radius), tuning, false);
    }
    b.wheelRays.assign(b.wheels.size(), {});
    b.body->setActivationState(DISABLE_DEACTIVATION);
    // Not a Bullet action: those run after the bodies have moved, which would leave the
    // spring's lift in the velocity the game reads between steps. Push runs it first.
}

void WorldImpl::SyncStructure() {
    for (auto& up : colliders) {
        ColEntry& c = *up;
        Collider& col = *c.collider;
        const Transform& t = *c.transform;
        // No write to the transform or its parents since the last look: the same owner,
        // scale and pose relative to the owner.
        bool still = c.built && c.structureStamp == t.worldStamp();
        bool trigger = col.isTrigger && !c.wheel;
        // The common case, found cheaply: nothing moved, the same owner, the same numbers.
        if (still && !ownersDirty && c.placed && c.keyIsNumbers && trigger == c.trigger &&
            col.ShapeKeyHolds(c.key))
            continue;
        RbEntry* owner = (ownersDirty || (!still && ChainChanged(c))) ? FindOwner(c) : c.owner;
        ShapeKey key;
        col.AppendShapeKey(key);
        Vector3 s = still ? c.scaleSeen : t.lossyScale();
        if (!still) {
            c.structureStamp = t.worldStamp();
            c.scaleSeen = s;
        }
        key.Add(s.x, s.y, s.z);
        bool shapeChanged = !c.built || !(key == c.key);
        if (!shapeChanged && c.placed && owner == c.owner && trigger == c.trigger) {
            if (!still && c.childOf && &t != &c.childOf->rb->transform()) {
                Vector3 p;
                Quaternion q;
                ComposeRelative(c, *c.childOf, p, q);
                if (p != c.relPos || q != c.relRot) c.childOf->dirty = true;
            }
            continue;
        }
        Detach(c);
        if (shapeChanged) {
            if (c.shape) graveyard.push_back(std::move(c.shape));
            c.key = key;
            c.keyIsNumbers = std::all_of(key.begin(), key.end(), [](float f) { return f == f; });
            c.built = true;
            std::string error;
            bool finite = std::all_of(c.key.begin(), c.key.end(), [](float f) { return std::isfinite(f); });
            if (!finite)
                error = "its size, centre or scale is not a number";
            else
                c.shape = col.BuildShape(s, error);
            if (!c.shape && !error.empty())
                Log::Errorf("{} on \"{}\": {}; it has no shape until that is fixed.", col.TypeName(),
                            col.transform().Path(), error);
        }
        c.owner = owner;
        c.trigger = trigger;
        Attach(c);
    }
    for (auto& b : bodies)
        if (b->dirty || !b->body || b->kinematic != b->rb->isKinematic) Rebuild(*b);
    graveyard.clear();
    dirty = ownersDirty = false;
}

// ---- one step ----

void WorldImpl::Push(float dt) {
    world.setGravity(ToBt(gravity));
    for (auto& up : colliders) {
        ColEntry& c = *up;
        if (!c.object) continue;
        if (c.awake) {
            c.object->setActivationState(ISLAND_SLEEPING);
            c.awake = false;
        }
        const Transform& t = *c.transform;
        if (c.poseStamp == t.worldStamp()) continue;
        c.poseStamp = t.worldStamp();
        Quaternion q = t.rotation();
        Vector3 p = t.position() + q * c.shape->offset;
        if (p == c.lastPos && q == c.lastRot) continue;
        if (!IsFinite(p) || !IsFinite(q)) continue;
        c.lastPos = p;
        c.lastRot = q;
        c.object->setWorldTransform(ToBt(p, q));
        c.object->setInterpolationWorldTransform(ToBt(p, q));
        world.updateSingleAabb(c.object.get());
        if (!c.owner) {
            c.object->setActivationState(ACTIVE_TAG);
            c.awake = true;
            if (!c.rayLoose) {
                c.rayLoose = true;
                rays->Invalidate();
            }
        }
    }
    for (auto& up : bodies) {
        RbEntry& b = *up;
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        Transform& t = rb.transform();
        if (b.kinematic) {
            Vector3 p = rb.hasMovePosition_ ? rb.movePosition_ : t.position();
            Quaternion q = rb.hasMoveRotation_ ? rb.moveRotation_.normalized() : t.rotation();
            b.moved = rb.hasMovePosition_ || rb.hasMoveRotation_;
            if (IsFinite(p) && IsFinite(q)) body.setWorldTransform(ToBt(p + q * b.com, q));
        } else {
            Vector3 p = t.position();
            Quaternion q = t.rotation();
            if ((p != b.lastPos || q != b.lastRot) && IsFinite(p) && IsFinite(q)) {
                // The game moved the transform: the body jumps there and keeps its velocity.
                btTransform pose = ToBt(p + q * b.com, q);
                body.setWorldTransform(pose);
                body.setInterpolationWorldTransform(pose);
                body.activate(true);
                world.updateSingleAabb(&body);
                b.lastPos = p;
                b.lastRot = q;
            }
            if (rb.mass != b.mass) {
                float m = std::fmax(rb.mass, 1e-7f);
                body.setMassProps(m, ToBt(b.unitInertia * m));
                body.updateInertiaTensor();
                b.mass = rb.mass;
            }
            body.setGravity(rb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
            auto free = [&](RigidbodyConstraints f) { return HasFlag(rb.constraints, f) ? 0.0f : 1.0f; };
            btVector3 lf(free(RigidbodyConstraints::FreezePositionX),
                         free(RigidbodyConstraints::FreezePositionY),
                         free(RigidbodyConstraints::FreezePositionZ));
            btVector3 af(free(RigidbodyConstraints::FreezeRotationX),
                         free(RigidbodyConstraints::FreezeRotationY),
                         free(RigidbodyConstraints::FreezeRotationZ));
            body.setLinearFactor(lf);
            body.setAngularFactor(af);
            bool pushed = rb.force_ != Vector3{} || rb.torque_ != Vector3{} || rb.impulse_ != Vector3{} ||
                          rb.angularImpulse_ != Vector3{} || rb.deltaV_ != Vector3{} ||
                          rb.deltaW_ != Vector3{};
            if (pushed) {
                body.activate(true);
                body.applyCentralForce(ToBt(rb.force_));
                body.applyTorque(ToBt(rb.torque_));
                body.applyCentralImpulse(ToBt(rb.impulse_));
                body.applyTorqueImpulse(ToBt(rb.angularImpulse_));
                body.setLinearVelocity(body.getLinearVelocity() + ToBt(rb.deltaV_));
                body.setAngularVelocity(body.getAngularVelocity() + ToBt(rb.deltaW_));
            }
            // Frozen axes hold whatever the game wrote into the velocity.
            body.setLinearVelocity(body.getLinearVelocity() * lf);
            body.setAngularVelocity(body.getAngularVelocity() * af);
            if (rb.sleepRequested_) {
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
                body.forceActivationState(ISLAND_SLEEPING);
            } else if (b.vehicle && body.getActivationState() != DISABLE_DEACTIVATION && body.isActive()) {
                body.forceActivationState(DISABLE_DEACTIVATION);
            }
            b.preVelocity = FromBt(body.getLinearVelocity());
        }
        rb.force_ = rb.torque_ = rb.impulse_ = rb.angularImpulse_ = rb.deltaV_ = rb.deltaW_ = {};
        rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
        rb.sleepRequested_ = false;

        if (b.vehicle) {
            float mass = 1.0f / body.getInvMass();
            for (int i = 0; i < b.vehicle->getNumWheels(); ++i) {
                auto& w = static_cast<WheelCollider&>(*b.wheels[static_cast<size_t>(i)]->collider);
                btWheelInfo& info = b.vehicle->getWheelInfo(i);
                float radius = std::fmax(1e-3f, w.radius);
                float travel = std::fmax(0.0f, w.suspensionDistance);
                info.m_wheelsRadius = radius;
                info.m_suspensionRestLength1 = travel;
                info.m_maxSuspensionTravelCm = travel * 100.0f;
                // Bullet's spring and damper are per kilogram of the body.
                info.m_suspensionStiffness = std::fmax(0.0f, w.spring) / mass;
                info.m_wheelsDampingCompression = std::fmax(0.0f, w.damper) / mass;
                info.m_wheelsDampingRelaxation = std::fmax(0.0f, w.damper) / mass;
                info.m_maxSuspensionForce = 1e9f;
                info.m_frictionSlip = std::fmax(0.0f, w.friction);
                info.m_rollInfluence = w.rollInfluence;
                info.m_engineForce = IsFinite(w.motorTorque) ? w.motorTorque / radius : 0.0f;
                // The brake is the largest impulse the tyre may take out of the rolling in one step.
                info.m_brake = IsFinite(w.brakeTorque) ? std::fmax(0.0f, w.brakeTorque) / radius * dt : 0.0f;
                info.m_steering = IsFinite(w.steerAngle) ? w.steerAngle * Mathf::Deg2Rad : 0.0f;
            }
            b.wheelRayCount = 0;
            // Springs, tyres and motor push before the step moves the body.
            if (body.isActive()) b.vehicle->updateVehicle(dt);
        }
    }
}

void WorldImpl::Pull(float dt) {
    for (auto& up : bodies) {
        RbEntry& b = *up;
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        Transform& t = rb.transform();
        if (b.kinematic) {
            if (b.moved) {
                const btTransform& pose = body.getWorldTransform();
                Quaternion q = FromBt(pose.getRotation());
                t.setPosition(FromBt(pose.getOrigin()) - q * b.com);
                t.setRotation(q);
            }
            b.moved = false;
            continue;
        }
        // Written back even while asleep: Bullet may have moved it in the step it fell asleep.
        const btTransform& pose = body.getWorldTransform();
        Quaternion q = FromBt(pose.getRotation());
        t.setPosition(FromBt(pose.getOrigin()) - q * b.com);
        t.setRotation(q);
        b.lastPos = t.position();
        b.lastRot = t.rotation();
        float keep = std::fmax(0.0f, 1.0f - rb.drag * dt);
        float keepTurn = std::fmax(0.0f, 1.0f - rb.angularDrag * dt);
        btVector3 w = body.getAngularVelocity() * keepTurn;
        float limit = std::fmax(0.0f, rb.maxAngularVelocity);
        if (w.length2() > limit * limit) w *= limit / w.length();
        body.setLinearVelocity(body.getLinearVelocity() * keep);
        body.setAngularVelocity(w);

        if (b.vehicle) {
            for (int i = 0; i < b.vehicle->getNumWheels(); ++i) {
                auto& wc = static_cast<WheelCollider&>(*b.wheels[static_cast<size_t>(i)]->collider);
                const btWheelInfo& info = b.vehicle->getWheelInfo(i);
                wc.grounded_ = info.m_raycastInfo.m_isInContact;
                wc.suspensionLength_ = info.m_raycastInfo.m_suspensionLength;
                wc.rotation_ = info.m_rotation;
                // Bullet has already damped this step's roll by 1 %.
                wc.rpm_ = info.m_deltaRotation / 0.99f / dt * 60.0f / (2.0f * Mathf::PI);
                const WheelRay& ray = b.wheelRays[static_cast<size_t>(i)];
                wc.hit_ = {ray.point, ray.normal, info.m_wheelsSuspensionForce, ray.collider};
                if (!wc.grounded_) wc.hit_ = {};
            }
        }
    }
}

Collider* WorldImpl::ColliderOf(const btCollisionObject* o, int part, int index) const {
    auto* e = static_cast<const Entry*>(o->getUserPointer());
    if (!e) return nullptr;
    if (e->kind == EntryKind::Collider) return static_cast<const ColEntry*>(e)->collider;
    auto* b = static_cast<const RbEntry*>(e);
    if (b->children.empty()) return nullptr;
    if (b->children.size() == 1) return b->children.front()->collider;
    // A compound names its child by index; a mesh inside it names a triangle instead.
    if (part == -1 && index >= 0 && static_cast<size_t>(index) < b->children.size())
        return b->children[static_cast<size_t>(index)]->collider;
    for (ColEntry* c : b->children)
        if (c->shape->concave) return c->collider;
    return b->children.front()->collider;
}

void WorldImpl::Report() {
    // Contact pairs of this step, collected once.
    std::map<PairKey, PairRecord> now;
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        if (n == 0) continue;
        auto* ea = static_cast<const Entry*>(m->getBody0()->getUserPointer());
        auto* eb = static_cast<const Entry*>(m->getBody1()->getUserPointer());
        if (!ea || !eb) continue;
        bool trigger = IsTriggerEntry(ea) || IsTriggerEntry(eb);
        if (trigger) {
            const RbEntry* oa = OwnerOf(ea);
            if (oa && oa == OwnerOf(eb)) continue;  // a body's own trigger
        } else if (!IsDynamic(ea) && !IsDynamic(eb)) {
            continue;
        }
        bool swap = eb->id < ea->id;
        PairKey key{swap ? eb->id : ea->id, swap ? ea->id : eb->id};
        auto before = pairs.find(key);
        float closest = m->getContactPoint(0).getDistance();
        for (int k = 1; k < n; ++k) closest = std::fmin(closest, m->getContactPoint(k).getDistance());
        if (before == pairs.end() && closest > kTouchSlop) continue;

        auto [it, fresh] = now.try_emplace(key);
        PairRecord& rec = it->second;
        if (fresh) {
            if (before != pairs.end()) {
                rec = before->second;
            } else {
                const btManifoldPoint& p0 = m->getContactPoint(0);
                Collider* ca = ColliderOf(m->getBody0(), p0.m_partId0, p0.m_index0);
                Collider* cb = ColliderOf(m->getBody1(), p0.m_partId1, p0.m_index1);
                if (!ca || !cb) {
                    now.erase(it);
                    continue;
                }
                const RbEntry* oa = OwnerOf(ea);
                const RbEntry* ob = OwnerOf(eb);
                rec.trigger = trigger;
                rec.a = swap ? cb : ca;
                rec.b = swap ? ca : cb;
                rec.ra = Ref<Rigidbody>(swap ? (ob ? ob->rb : nullptr) : (oa ? oa->rb : nullptr));
                rec.rb = Ref<Rigidbody>(swap ? (oa ? oa->rb : nullptr) : (ob ? ob->rb : nullptr));
                rec.va = swap ? VelocityOf(eb) : VelocityOf(ea);
                rec.vb = swap ? VelocityOf(ea) : VelocityOf(eb);
            }
        }
        if (before == pairs.end() && !trigger) {
            for (int k = 0; k < n; ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                Collider* ca = ColliderOf(m->getBody0(), p.m_partId0, p.m_index0);
                Collider* cb = ColliderOf(m->getBody1(), p.m_partId1, p.m_index1);
                Vector3 onA = FromBt(p.getPositionWorldOnA()), onB = FromBt(p.getPositionWorldOnB());
                Vector3 normal = FromBt(p.m_normalWorldOnB);  // from body1 towards body0
                if (swap) {
                    std::swap(ca, cb);
                    normal = -normal;
                }
                rec.contacts.push_back({(onA + onB) * 0.5f, normal, p.getDistance(), ca, cb});
            }
        }
    }

    std::vector<PairRecord> entered, left;
    for (auto& [key, rec] : now)
        if (!pairs.count(key)) entered.push_back(rec);
    for (auto& [key, rec] : pairs)
        if (!now.count(key)) left.push_back(rec);
    for (auto& [key, rec] : now) rec.contacts.clear();
    pairs = std::move(now);

    // Callbacks may disable, move or load anything: every step below goes through handles.
    auto send = [&](PairRecord& rec, bool enter) {
        if (!Registered(rec.a) || !Registered(rec.b)) return;
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? rec.a.get() : rec.b.get();
            Collider* other = side == 0 ? rec.b.get() : rec.a.get();
            if (!self || !other) return;
            SceneObject* targets[2];
            int count = 0;
            Listeners(*self, side == 0 ? rec.ra.get() : rec.rb.get(), targets, count);
            if (rec.trigger) {
                for (int k = 0; k < count; ++k)
                    engine.SendToBehaviours(*targets[k], [&](Behaviour& b) {
                        if (enter)
                            b.OnTriggerEnter(*other);
                        else
                            b.OnTriggerExit(*other);
                    });
                continue;
            }
            std::vector<ContactPoint> points;
            for (auto& c : rec.contacts) {
                if (side == 0)
                    points.push_back({c.point, c.normal, c.separation, c.a, c.b});
                else
                    points.push_back({c.point, -c.normal, c.separation, c.b, c.a});
            }
            Vector3 relative = side == 0 ? rec.vb - rec.va : rec.va - rec.vb;
            Collision collision(*other, enter ? relative : Vector3{}, std::move(points));
            for (int k = 0; k < count; ++k)
                engine.SendToBehaviours(*targets[k], [&](Behaviour& b) {
                    if (enter)
                        b.OnCollisionEnter(collision);
                    else
                        b.OnCollisionExit(collision);
                });
        }
    };
    for (auto& rec : left) send(rec, false);
    for (auto& rec : entered) send(rec, true);
}

void WorldImpl::Step(float dt) {
    SyncStructure();
    Push(dt);
    world.stepSimulation(dt, 0, dt);
    // A level's static objects go into the broad phase one by one, which leaves its trees
    // lopsided: every ray then looks at far more boxes than it crosses. Once they have
    // settled, the trees are built again from the top.
    if (placedSinceTidy >= kTidyAfterPlaced && ++stepsSincePlaced >= 3) {
        broadphase.optimize();
        placedSinceTidy = 0;
    }
    Pull(dt);
    Report();
}

// ---- the system ----

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<WorldImpl>(engine)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) {
    impl_->Step(dt);
}

Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}
void PhysicsWorld::setGravity(Vector3 g) {
    if (IsFinite(g)) impl_->gravity = g;
}

int PhysicsWorld::objectCount() const {
    return impl_->world.getNumCollisionObjects();
}
int PhysicsWorld::rigidbodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::colliderCount() const {
    return static_cast<int>(impl_->colliders.size());
}

void PhysicsWorld::Add(Rigidbody& rb) {
    rb.world_ = this;
    impl_->AddBody(rb);
}
void PhysicsWorld::Remove(Rigidbody& rb) {
    impl_->RemoveBody(rb);
    rb.world_ = nullptr;
}
void PhysicsWorld::Add(Collider& c) {
    c.world_ = this;
    impl_->AddCollider(c);
}
void PhysicsWorld::Remove(Collider& c) {
    impl_->RemoveCollider(c);
    c.world_ = nullptr;
}

static bool WantsTriggers(bool byDefault, QueryTriggerInteraction q) {
    if (q == QueryTriggerInteraction::UseGlobal) return byDefault;
    return q == QueryTriggerInteraction::Collide;
}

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
    if (d == Vector3{} || !IsFinite(origin) || std::isnan(maxDistance) || maxDistance <= 0) return false;
    if (impl_->dirty) impl_->SyncStructure();
    float length = std::fmin(maxDistance, kLongestRay);
    btVector3 from = ToBt(origin), to = ToBt(origin + d * length);
    // A rigid body not in this world has nothing here that moves with it.
    const RbEntry* skip = ignored && ignored->world_ == this ? ignored->entry_ : nullptr;
    RayCallback cb(Filter{impl_.get(), layerMask, WantsTriggers(queriesHitTriggers, triggers), skip});
    impl_->rays->RayTest(*impl_, from, to, cb);
    if (cb.found.empty()) return false;
    if (hit) FillHit(from, to, length, cb.found[0].fraction, *cb.found[0].collider, cb.found[0].normal, *hit);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    Vector3 d = direction.normalized();
    if (d == Vector3{} || !IsFinite(origin) || std::isnan(maxDistance) || maxDistance <= 0) return out;
    if (impl_->dirty) impl_->SyncStructure();
    float length = std::fmin(maxDistance, kLongestRay);
    btVector3 from = ToBt(origin), to = ToBt(origin + d * length);
    RayCallback cb(Filter{impl_.get(), layerMask, WantsTriggers(queriesHitTriggers, triggers)});
    cb.all = true;
    impl_->rays->RayTest(*impl_, from, to, cb);
    std::stable_sort(cb.found.begin(), cb.found.end(),
                     [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (auto& f : cb.found) {
        RaycastHit h;
        FillHit(from, to, length, f.fraction, *f.collider, f.normal, h);
        out.push_back(std::move(h));
    }
    return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 position, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    if (!IsFinite(position) || !std::isfinite(radius) || radius < 0) return {};
    if (impl_->dirty) impl_->SyncStructure();
    btSphereShape sphere(std::fmax(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(ToBt(position, Quaternion::identity()));
    OverlapCallback cb(Filter{impl_.get(), layerMask, WantsTriggers(queriesHitTriggers, triggers)}, &probe);
    impl_->world.contactTest(&probe, cb);
    return cb.found;
}

}  // namespace tv
