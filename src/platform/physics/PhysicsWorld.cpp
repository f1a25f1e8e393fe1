// The 3D world as the scene sees it: which collider belongs to which rigid body and the
// Bullet objects built for them, the order of one step, and the system the engine calls.
// What one step moves is in PhysicsStep.cpp, what it reports in PhysicsReports.cpp, and
// the rays and overlaps the game asks for in PhysicsQueries.cpp.

#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RayIndex.h"

namespace tv {

using namespace physics_detail;

namespace {

// Static objects placed at once (a level being built) after which the broad phase is tidied.
constexpr int kTidyAfterPlaced = 64;
// More still colliders than this coming into the world at once are put in spread out.
constexpr size_t kSpreadAbove = 1024;

// Principal inertia of a shape per kilogram, in its own axes.
Vector3 UnitInertia(const ShapeHolder& s) {
    // A concave shape is treated as a solid box of its own size, using (y² + z²) / 12 and so on
    // over full edge lengths. A box of 1 by 1 by 1 gives 1/6 about each axis.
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
    CloseColliderHoles();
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

// Only makes the record; the Bullet body is built by the next SyncStructure. ownersDirty makes
// every collider look for its owner again, since this body may now be the nearest one above some
// of them.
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
    CloseColliderHoles();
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
    c->slot = colliders.size();
    colliders.push_back(std::move(c));
    dirty = true;
}

void WorldImpl::RemoveCollider(Collider& col) {
    ColEntry* c = col.entry_;
    if (!c) return;
    Detach(*c);
    if (c->shape) graveyard.push_back(std::move(c->shape));
    col.entry_ = nullptr;
    colliders[c->slot].reset();
    ++colliderHoles;
    dirty = true;
}

void WorldImpl::CloseColliderHoles() {
    if (colliderHoles == 0) return;
    std::erase_if(colliders, [](auto& p) { return !p; });
    for (size_t i = 0; i < colliders.size(); ++i) colliders[i]->slot = i;
    colliderHoles = 0;
}

// Forgets the touching pairs of an entry without sending exits. If the entry is still there and
// touches the same thing after the next step, that counts as a new touch and sends an enter.
void WorldImpl::PurgePairs(std::uint64_t id) {
    std::erase_if(pairs, [id](auto& p) { return p.first.a == id || p.first.b == id; });
}

// ---- structure: which collider belongs where, and the Bullet objects for it ----

bool WorldImpl::ChainChanged(const ColEntry& c) const {
    // Compares the present line of parents with the one stored by FindOwner, address by address.
    // The final size check catches a chain that has become shorter, for example when a parent was
    // moved to the root.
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
    // Each round turns a position in t's own space into its parent's: scale, rotate, then shift. A
    // child at (1, 0, 0) under a parent with scale 2 and position (0, 1, 0), no turns, becomes (2,
    // 1, 0). The loop stops below the body, whose own scale is applied at the end, so the result
    // is in world lengths along the body's axes.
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
    // The order follows who points to whom: the vehicle uses the raycaster and the body, and the
    // body uses the compound or empty shape. The body must also be out of the world before it is
    // freed. The children's shapes belong to their own records and stay.
    b.vehicle.reset();
    b.raycaster.reset();
    if (b.body) world.removeRigidBody(b.body.get());
    b.body.reset();
    b.compound.reset();
    b.empty.reset();
}

// Makes the Bullet body anew from the component and its current children. It runs when colliders
// join, leave or shift, and when isKinematic changes, so whatever should survive has to be read
// from the old body first. Bullet puts a body's origin at its centre of mass, so shapes are
// shifted by -com and the pose by +com; Push and Pull make the same conversion.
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
    // One part per child and in the same order, so a child index reported by the compound is also
    // an index into b.children. ColliderOf depends on that.
    std::vector<Part> parts;
    float volume = 0;
    Vector3 weighted;
    for (ColEntry* c : b.children) {
        ComposeRelative(*c, b, c->relPos, c->relRot);
        Part p{c->relPos + c->relRot * c->shape->offset, c->relRot, c->shape.get()};
        parts.push_back(p);
        // The centre of mass is weighted by volume: volume 1 at x = 0 and volume 3 at x = 2 give 6
        // / 4 = 1.5. When no part has volume, the plain average of the positions is used instead.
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
        // Each part's share of the mass, by volume, or equal shares when there is none.
        float w = volume > 0 ? p.shape->volume / volume : 1.0f / static_cast<float>(parts.size());
        Vector3 own = UnitInertia(*p.shape);
        Vector3 ax = p.rot * Vector3::right(), ay = p.rot * Vector3::up(), az = p.rot * Vector3::forward();
        Vector3 d = p.pos - b.com;
        for (int k = 0; k < 3; ++k) {
            // The diagonal of the part's inertia after turning it into the body's axes. The next
            // line adds the offset by the parallel axis rule: a part at d = (2, 0, 0) with the
            // full share adds 4 - 4 = 0 about x and 4 about both y and z.
            float turned = ax[k] * ax[k] * own.x + ay[k] * ay[k] * own.y + az[k] * az[k] * own.z;
            inertia[k] += w * (turned + d.sqrMagnitude() - d[k] * d[k]);
        }
    }
    if (parts.empty()) inertia = {0.1f, 0.1f, 0.1f};  // a ball half a metre round
    // Bullet reads a zero inertia as an axis that cannot turn, so a tiny positive floor keeps each
    // axis free.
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
        // Children are placed relative to the centre of mass, which is the origin of the Bullet
        // body.
        for (auto& p : parts)
            b.compound->addChildShape(ToBt(p.pos - b.com, p.rot),
                                      const_cast<btCollisionShape*>(p.shape->shape.get()));
        shape = b.compound.get();
    }

    // Bullet takes mass 0 to mean immovable, so a dynamic body gets at least a tiny mass. b.mass
    // keeps the number as the game gave it; Push compares against that and would otherwise see a
    // change on every step.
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
    // Both poses are set so that Bullet sees no movement between them and derives no velocity from
    // the rebuild.
    btTransform pose = ToBt(P + Q * b.com, Q);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    // Mass 0 made Bullet flag the body static; that flag is swapped for the kinematic one, so that
    // its moves have a velocity and push dynamic bodies. It must not sleep, as the game may move
    // it at any time.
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
            // Both numbers come from the smallest half extent. At 0.5 the sweep begins when a step
            // moves the body by more than 0.25, and it uses a ball of radius 0.2, which fits
            // inside the shape.
            body.setCcdMotionThreshold(smallest * 0.5f);
            body.setCcdSweptSphereRadius(smallest * 0.4f);
        }
    }
    // A body without colliders gets mask 0: it still falls and moves but pairs with nothing.
    world.addRigidBody(&body, b.kinematic ? kGroupKinematic : kGroupDynamic, parts.empty() ? 0 : kMaskAll);
    // Matches the transform, so Push does not mistake the rebuild for a move made by the game.
    b.lastPos = t.position();
    b.lastRot = t.rotation();
    if (!b.wheels.empty() && !b.kinematic) BuildVehicle(b);
}

void WorldImpl::BuildVehicle(RbEntry& b) {
    btRaycastVehicle::btVehicleTuning tuning;
    b.raycaster = MakeWheelRaycaster(*this, b);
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

// Still colliders of their own join the world in the order they came; thousands at once (a
// world of coins, laid out in rows) would go down the broad phase's tree in that order, which
// makes it deep and each next one dearer. Put in spread out over the list (by the reversed
// bits of their place in it) they make a shallow tree, and the load grows with their number.
void WorldImpl::PlaceStill(std::vector<ColEntry*>& arriving) {
    if (arriving.size() <= kSpreadAbove) {
        for (ColEntry* c : arriving) Attach(*c);
    } else {
        int bits = 0;
        while ((size_t{1} << bits) < arriving.size()) ++bits;
        for (size_t k = 0; k < (size_t{1} << bits); ++k) {
            size_t i = 0;
            for (int b = 0; b < bits; ++b)
                if (k & (size_t{1} << b)) i |= size_t{1} << (bits - 1 - b);
            if (i < arriving.size()) Attach(*arriving[i]);
        }
    }
    arriving.clear();
}

void WorldImpl::SyncStructure() {
    CloseColliderHoles();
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
        if (!owner && !c.wheel && c.shape)
            arriving.push_back(&c);  // a still collider of its own
        else
            Attach(c);
    }
    PlaceStill(arriving);
    for (auto& b : bodies)
        if (b->dirty || !b->body || b->kinematic != b->rb->isKinematic) Rebuild(*b);
    graveyard.clear();
    dirty = ownersDirty = false;
}

// Finds which collider a Bullet hit belongs to. A standalone object stands for one collider; a
// rigid body may have many children, so part and index are needed. Null means the object has no
// entry or the body has no colliders, and callers drop such hits.
Collider* WorldImpl::ColliderOf(const btCollisionObject* o, int part, int index) const {
    auto* e = static_cast<const Entry*>(o->getUserPointer());
    if (!e) return nullptr;
    if (e->kind == EntryKind::Collider) return static_cast<const ColEntry*>(e)->collider;
    auto* b = static_cast<const RbEntry*>(e);
    if (b->children.empty()) return nullptr;
    // With one child the answer is plain, and index may well be a triangle number of its mesh, so
    // it is not looked at.
    if (b->children.size() == 1) return b->children.front()->collider;
    // A compound names its child by index; a mesh inside it names a triangle instead.
    if (part == -1 && index >= 0 && static_cast<size_t>(index) < b->children.size())
        return b->children[static_cast<size_t>(index)]->collider;
    for (ColEntry* c : b->children)
        if (c->shape->concave) return c->collider;
    return b->children.front()->collider;
}

void WorldImpl::Step(float dt) {
    SyncStructure();
    Push(dt);
    // With 0 sub-steps Bullet advances by exactly dt in one go, so the forces and wheel work of
    // Push match one step.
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
// Defined here because destroying impl_ needs the full WorldImpl, which the header does not have.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::BeforeSceneActivated(const std::string&) {
    // A scene plays the same whatever came before it: with nothing left in it (nothing that
    // survives scene changes has a body), the world is made anew, so Bullet's caches, its
    // broad phase and the order of its pairs start each scene as they would in a new run.
    if (!impl_->bodies.empty() || !impl_->colliders.empty()) return;
    Vector3 g = impl_->gravity;
    impl_ = std::make_unique<WorldImpl>(impl_->engine);
    impl_->gravity = g;
}

void PhysicsWorld::FixedStep(float dt) {
    impl_->Step(dt);
}

Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}
void PhysicsWorld::setGravity(Vector3 g) {
    // A gravity that is not finite is ignored and the old one stays; a good one takes effect at
    // the next Push.
    if (IsFinite(g)) impl_->gravity = g;
}

int PhysicsWorld::objectCount() const {
    return impl_->world.getNumCollisionObjects();
}
int PhysicsWorld::rigidbodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::colliderCount() const {
    return static_cast<int>(impl_->colliders.size() - impl_->colliderHoles);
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
}  // namespace tv
