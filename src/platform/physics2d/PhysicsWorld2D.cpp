#include "platform/physics2d/PhysicsWorld2D.h"

#include <algorithm>
#include <limits>

#include "platform/Log.h"
#include "platform/physics2d/Physics2DInternal.h"

namespace tv {

using namespace physics2d_detail;

namespace {

// Box2D's solver settings for one step.
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;
constexpr float kFriction = 0.4f;

Vector2 PlanePosition(const Transform& t) {
    Vector3 p = t.position();
    return {p.x, p.y};
}

}  // namespace

// ---- the world ----

World2DImpl::World2DImpl(Engine& e) : engine(e), world(ToB2(gravity)) {
    world.SetContinuousPhysics(true);
}

// Unhooks the components that are still alive, found through their handles, so none keeps a
// pointer to a record or world that is going away.
World2DImpl::~World2DImpl() {
    // Box2D frees its bodies and fixtures with the world.
    for (auto& b : bodies)
        if (Rigidbody2D* rb = b->ref.get()) {
            rb->entry_ = nullptr;
            rb->world_ = nullptr;
        }
    for (auto& c : colliders)
        if (Collider2D* col = c->ref.get()) {
            col->entry_ = nullptr;
            col->world_ = nullptr;
        }
}

// Takes the starting pose from the transform and the velocity from the component, where RemoveBody
// leaves it, so a moving body taken out and put back goes on at the speed it had.
void World2DImpl::AddBody(Rigidbody2D& rb) {
    auto b = std::make_unique<BodyEntry>();
    b->id = nextId++;
    b->rb = &rb;
    b->ref = &rb;
    b->type = rb.bodyType;
    b->fixedRotation = rb.freezeRotation;
    Transform& t = rb.transform();
    b->transform = &t;
    b->lastPos = PlanePosition(t);
    b->lastAngle = AngleOf(t.rotation());
    b->userVelocity = rb.velocity_;
    b->userAngular = rb.angularVelocity_;
    b2BodyDef def;
    def.type = ToB2(b->type);
    def.position = ToB2(b->lastPos);
    def.angle = b->lastAngle * Mathf::Deg2Rad;
    def.fixedRotation = b->fixedRotation;
    def.allowSleep = b->type != RigidbodyType2D::Kinematic;
    def.gravityScale = rb.gravityScale;
    if (b->type != RigidbodyType2D::Static) {
        def.linearVelocity = ToB2(b->userVelocity);
        def.angularVelocity = b->userAngular * Mathf::Deg2Rad;
    }
    b->body = world.CreateBody(&def);
    b->b2Pos = def.position;
    b->b2Angle = def.angle;
    // Called for its side effect: the present write counts become the baseline, so the first Push
    // sees a change only if something is written after this.
    ChainWritten(t, b->seen);
    rb.entry_ = b.get();
    bodies.push_back(std::move(b));
    // Colliders on its object and below it may move with it from now on.
    for (auto& c : colliders)
        if (std::find(c->chain.begin(), c->chain.end(), &t) != c->chain.end()) c->ownerDirty = true;
    dirty = true;
}

// Pair records stay, as they go by collider id: a collider still found touching on its next body
// carries on without an exit and a new enter.
void World2DImpl::RemoveBody(Rigidbody2D& rb) {
    BodyEntry* b = rb.entry_;
    if (!b) return;
    rb.velocity_ = FromB2(b->body->GetLinearVelocity());
    rb.angularVelocity_ = b->body->GetAngularVelocity() * Mathf::Rad2Deg;
    for (auto& c : colliders)
        if (c->owner == b) {
            // Fixtures go before the body, since DestroyBody would free them and leave the
            // collider's list pointing at freed memory.
            DropFixtures(*c);
            c->owner = nullptr;
            c->built = false;  // a body further up, or a static body of its own, at the next step
            c->ownerDirty = true;
        }
    world.DestroyBody(b->body);
    rb.entry_ = nullptr;
    std::erase_if(bodies, [b](auto& p) { return p.get() == b; });
    dirty = true;
}

// Makes no Box2D object yet. A fresh record has ownerDirty set and built unset, so the next
// SyncStructure finds its owner and builds its fixtures.
void World2DImpl::AddCollider(Collider2D& col) {
    auto c = std::make_unique<ColEntry>();
    c->id = nextId++;
    c->collider = &col;
    c->transform = &col.transform();
    c->ref = &col;
    col.entry_ = c.get();
    colliders.push_back(std::move(c));
    dirty = true;
}

// The collider's pair records go too, so the next Report finds nothing to part and neither side
// gets an exit callback.
void World2DImpl::RemoveCollider(Collider2D& col) {
    ColEntry* c = col.entry_;
    if (!c) return;
    DropFixtures(*c);
    if (c->ownBody) world.DestroyBody(c->ownBody);
    PurgePairs(c->id);
    col.entry_ = nullptr;
    std::erase_if(colliders, [c](auto& p) { return p.get() == c; });
    dirty = true;
}

void World2DImpl::PurgePairs(std::uint64_t id) {
    std::erase_if(pairs, [id](auto& p) { return p.first.a == id || p.first.b == id; });
}

// ---- structure: which collider belongs where, and its fixtures ----

bool World2DImpl::ChainChanged(const ColEntry& c) const {
    size_t i = 0;
    for (const Transform* t = c.transform; t; t = t->parent(), ++i)
        if (i >= c.chain.size() || c.chain[i] != t) return true;
    // Every present link matched, but the stored chain may be longer: 3 stored against 2 walked
    // means a parent was taken away.
    return i != c.chain.size();
}

// Overwrites the links that differ, appends those past the old end and cuts off any surplus. It
// walks on after the first difference, because stopping there would report the remaining changes
// again next time.
bool physics2d_detail::ChainRetaken(const Transform& from, ChainSeenList& seen) {
    bool changed = false;
    size_t i = 0;
    for (const Transform* t = &from; t; t = t->parent(), ++i) {
        ChainSeen now{t, t->poseVersion()};
        if (i < seen.size()) {
            ChainSeen& was = seen[i];
            if (was.t == now.t && was.version == now.version) continue;
            was = now;
        } else {
            seen.push_back(now);
        }
        changed = true;
    }
    if (i != seen.size()) {
        seen.resize(i);
        changed = true;
    }
    return changed;
}

bool World2DImpl::PosesChanged(ColEntry& c) {
    // The owner's pose written back by the last step counts as seen: a collider's frame in
    // its body does not depend on where the body is.
    if (const BodyEntry* o = c.owner)
        for (ChainSeen& was : c.seen)
            if (was.t == o->transform) {
                // The first count shows the collider had seen everything before the write-back,
                // the second that nothing was written after it. Seen at 7, pulled from 7 to 9 and
                // still at 9 passes as unchanged; at 10 it stays a change.
                if (was.version == o->pulledFrom && was.t->poseVersion() == o->pulledTo)
                    was.version = o->pulledTo;
                break;
            }
    return ChainWritten(*c.transform, c.seen);
}

// The nearest registered rigid body wins, starting with the collider's own object. The walk still
// goes on to the root, because ChainChanged compares the whole chain and AddBody searches it.
BodyEntry* World2DImpl::FindOwner(ColEntry& c) {
    c.chain.clear();
    BodyEntry* owner = nullptr;
    for (const Transform* t = c.transform; t; t = t->parent()) {
        c.chain.push_back(t);
        if (owner) continue;
        for (auto& comp : t->object().components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->entry_) {
                owner = rb->entry_;
                break;
            }
    }
    return owner;
}

Frame2D World2DImpl::FrameOf(const ColEntry& c, BodyEntry* owner) const {
    const Transform& t = *c.transform;
    Frame2D f;
    Vector3 s = t.lossyScale();
    f.scale = {s.x, s.y};
    // A lone collider, or one on the body's own object, shares the body's origin, so only its
    // scale matters.
    if (!owner || owner->transform == &t) return f;
    // The collider's pose in its body's frame, from local values only, so an unchanged
    // hierarchy gives the very same numbers.
    const Transform* top = owner->transform;
    Vector3 pos;
    Quaternion rot = Quaternion::identity();
    // Each pass lifts the pose one parent up: scale, turn, then shift. A child at local (10, 0)
    // right under a body of scale 2 leaves the loop as (10, 0), and the body's scale below makes
    // it (20, 0).
    for (const Transform* u = &t; u && u != top; u = u->parent()) {
        pos = u->localRotation() * Vector3::Scale(pos, u->localScale()) + u->localPosition();
        rot = u->localRotation() * rot;
    }
    pos = Vector3::Scale(pos, top->lossyScale());
    f.position = {pos.x, pos.y};
    f.angle = AngleOf(rot) * Mathf::Deg2Rad;
    return f;
}

// Call this before c.owner changes, as it marks that body's mass for setting again: Box2D works
// the mass out from the remaining shapes when a fixture goes, which undoes ApplyMass.
void World2DImpl::DropFixtures(ColEntry& c) {
    for (b2Fixture* f : c.fixtures) f->GetBody()->DestroyFixture(f);
    c.fixtures.clear();
    if (c.owner) c.owner->massDirty = true;
}

// Expects the key, owner, sensor flag and, for a lone collider, ownBody to be set already. On
// failure the collider has no fixtures but stays marked as built, so one with finite numbers is
// not tried or logged again while its key, owner and body type stay as they are.
void World2DImpl::BuildFixtures(ColEntry& c, const Frame2D& frame) {
    Collider2D& col = *c.collider;
    std::string error;
    std::unique_ptr<ShapeSet> shapes;
    if (!std::all_of(c.key.begin(), c.key.end(), [](float v) { return std::isfinite(v); }))
        error = "its size, offset or scale is not a number";
    else
        shapes = col.BuildShapes(frame, error);
    if (!shapes) {
        Log::Errorf("{} on \"{}\": {}; it has no shape until that is fixed.", col.TypeName(),
                    col.transform().Path(), error);
        return;
    }
    b2Body* body = c.owner ? c.owner->body : c.ownBody;
    b2FixtureDef def;
    def.density = 1.0f;  // the body's mass is set from Rigidbody2D.mass afterwards
    def.friction = kFriction;
    def.isSensor = c.sensor;
    // EntryOf reads this back, so the record must outlive the fixture; RemoveCollider drops the
    // fixtures before it erases the record.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    for (auto& p : shapes->polygons) {
        def.shape = &p;
        // CreateFixture copies the shape, so the set may go out of scope afterwards.
        c.fixtures.push_back(body->CreateFixture(&def));
    }
    for (auto& s : shapes->circles) {
        def.shape = &s;
        c.fixtures.push_back(body->CreateFixture(&def));
    }
    if (c.owner) c.owner->massDirty = true;
}

void World2DImpl::ApplyType(BodyEntry& b) {
    Rigidbody2D& rb = *b.rb;
    if (rb.bodyType == b.type) return;
    Vector2 v = FromB2(b.body->GetLinearVelocity());
    float w = b.body->GetAngularVelocity() * Mathf::Rad2Deg;
    b.type = rb.bodyType;
    b.typeChanged = true;
    b.resting = false;
    b.body->SetType(ToB2(b.type));
    b.body->SetSleepingAllowed(b.type != RigidbodyType2D::Kinematic);
    if (b.type != RigidbodyType2D::Static) {
        // It goes on at the speed it had; a kinematic body keeps it as its own.
        b.userVelocity = v;
        b.userAngular = w;
        b.body->SetLinearVelocity(ToB2(v));
        b.body->SetAngularVelocity(w * Mathf::Deg2Rad);
        b.body->SetAwake(true);
    }
    b.massDirty = true;
}

void World2DImpl::ApplyMass(BodyEntry& b) {
    Rigidbody2D& rb = *b.rb;
    b.massDirty = false;
    b.mass = rb.mass;
    // Box2D gives mass to dynamic bodies only. The value is still recorded above, so the sync does
    // not take it for a change each time.
    if (b.type != RigidbodyType2D::Dynamic) return;
    // Box2D's mass comes from the shapes' areas; the game gives the body's mass itself.
    b.body->ResetMassData();
    b2MassData md;
    b.body->GetMassData(&md);
    // A non-finite mass counts as 1, and a zero or negative one is raised to 0.0001, because Box2D
    // needs a positive mass to divide by.
    float m = std::fmax(IsFinite(rb.mass) ? rb.mass : 1.0f, 1e-4f);
    if (md.mass > 0) {
        // Inertia scales with mass: shapes that weigh 4 under a wanted mass of 2 have theirs
        // halved.
        md.I *= m / md.mass;
    } else {
        md.center.SetZero();
        md.I = m * 0.25f;  // a disc a metre across
    }
    md.mass = m;
    b.body->SetMassData(&md);
}

bool World2DImpl::SameFrameAfterMove(const ColEntry& c) const {
    // A collider on its body's own transform, or a lone one, is placed by its scale alone
    // (see FrameOf): moving or turning it leaves the frame as it was.
    if (c.owner && c.owner->transform != c.transform) return false;
    if (c.key.size() < kFrameNumbers || ChainChanged(c)) return false;
    Vector3 s = c.transform->lossyScale();
    const float* frame = c.key.data() + c.key.size() - kFrameNumbers;
    return frame[0] == s.x && frame[1] == s.y && frame[2] == 0 && frame[3] == 0 && frame[4] == 0;
}

void World2DImpl::SyncStructure() {
    lonesMoved.clear();
    for (auto& b : bodies) ApplyType(*b);
    for (auto& up : colliders) {
        ColEntry& c = *up;
        Collider2D& col = *c.collider;
        bool moved = false;
        if (c.seenStamp == 0 || c.seenStamp != c.transform->worldStamp()) {
            moved = PosesChanged(c);
            c.seenStamp = c.transform->worldStamp();
        }
        c.poseChanged = c.poseChanged || moved;
        if (c.poseChanged && c.ownBody) lonesMoved.push_back(&c);
        bool sensor = col.isTrigger;
        if (!c.ownerDirty && c.built && !(c.owner && c.owner->typeChanged) &&
            (!moved || SameFrameAfterMove(c))) {
            // Its placement in its body is as it was: only its own shape numbers can differ
            // from the key.
            if (c.key.size() >= kFrameNumbers &&
                col.SameShapeKey(c.key.data(), c.key.size() - kFrameNumbers)) {
                if (sensor != c.sensor) {
                    c.sensor = sensor;
                    for (b2Fixture* f : c.fixtures) f->SetSensor(sensor);
                    if (c.owner) c.owner->body->SetAwake(true);
                }
                continue;
            }
        }
        BodyEntry* owner = (c.ownerDirty || ChainChanged(c)) ? FindOwner(c) : c.owner;
        c.ownerDirty = false;
        Frame2D frame = FrameOf(c, owner);
        keyScratch.clear();
        col.AppendShapeKey(keyScratch);
        keyScratch.insert(keyScratch.end(),
                          {frame.scale.x, frame.scale.y, frame.angle, frame.position.x, frame.position.y});
        // Box2D pairs a body that changed type only at the end of the next step; fixtures
        // built again are paired at its start, so the switch reports in the step it happens.
        bool retyped = owner && owner->typeChanged;
        if (c.built && owner == c.owner && c.key.Equals(keyScratch.data(), keyScratch.size()) && !retyped) {
            // Trigger or solid changes in place, so the pairs it is in carry on.
            if (sensor != c.sensor) {
                c.sensor = sensor;
                for (b2Fixture* f : c.fixtures) f->SetSensor(sensor);
                if (c.owner) c.owner->body->SetAwake(true);
            }
            continue;
        }
        DropFixtures(c);
        c.owner = owner;
        c.key.Assign(keyScratch.data(), keyScratch.size());
        c.built = true;
        c.sensor = sensor;
        if (owner && c.ownBody) {
            world.DestroyBody(c.ownBody);
            c.ownBody = nullptr;
        } else if (!owner && !c.ownBody) {
            b2BodyDef def;
            def.type = b2_staticBody;
            Transform& t = *c.transform;
            c.lastPos = PlanePosition(t);
            c.lastAngle = AngleOf(t.rotation());
            def.position = ToB2(c.lastPos);
            def.angle = c.lastAngle * Mathf::Deg2Rad;
            c.ownBody = world.CreateBody(&def);
        }
        BuildFixtures(c, frame);
    }
    for (auto& b : bodies) {
        b->typeChanged = false;
        if (b->rb->freezeRotation != b->fixedRotation) {
            b->fixedRotation = b->rb->freezeRotation;
            b->body->SetFixedRotation(b->fixedRotation);
            b->massDirty = true;
        }
        if (b->massDirty || b->mass != b->rb->mass) ApplyMass(*b);
    }
    dirty = false;
}

// ---- one step ----

void World2DImpl::Push(float dt) {
    world.SetGravity(ToB2(gravity));
    bool dynamicAsleep = false;
    // Lone colliders follow their transforms.
    for (ColEntry* lone : lonesMoved) {
        ColEntry& c = *lone;
        if (!c.ownBody || !c.poseChanged) continue;
        c.poseChanged = false;
        Transform& t = *c.transform;
        Vector2 p = PlanePosition(t);
        float a = c.turn.Of(t.rotation());
        if ((p == c.lastPos && a == c.lastAngle) || !IsFinite(p) || !IsFinite(a)) continue;
        c.lastPos = p;
        c.lastAngle = a;
        c.ownBody->SetTransform(ToB2(p), a * Mathf::Deg2Rad);
    }
    for (auto& up : bodies) {
        BodyEntry& b = *up;
        Rigidbody2D& rb = *b.rb;
        b2Body& body = *b.body;
        Transform& t = *b.transform;
        Vector2 p = b.lastPos;
        float a = b.lastAngle;
        if (ChainWritten(t, b.seen)) {
            p = PlanePosition(t);
            a = b.turn.Of(t.rotation());
            if (!IsFinite(p) || !IsFinite(a)) {
                b.b2Angle = std::numeric_limits<float>::quiet_NaN();  // the step writes its pose back
            } else if (p != b.lastPos || a != b.lastAngle) {
                // The game moved the transform: the body jumps there and keeps its velocity.
                b.b2Pos = ToB2(p);
                b.b2Angle = a * Mathf::Deg2Rad;
                body.SetTransform(b.b2Pos, b.b2Angle);
                if (b.type != RigidbodyType2D::Static) body.SetAwake(true);
                b.lastPos = p;
                b.lastAngle = a;
            }
        }
        if (b.type == RigidbodyType2D::Kinematic) {
            Vector2 v = b.userVelocity;
            float w = b.userAngular;
            if (rb.hasMovePosition_) v = (rb.movePosition_ - p) / dt;
            if (rb.hasMoveRotation_) w = Mathf::DeltaAngle(a, rb.moveRotation_) / dt;
            b.moved = rb.hasMovePosition_ || rb.hasMoveRotation_ || v != Vector2{} || w != 0;
            body.SetLinearVelocity(ToB2(v));
            body.SetAngularVelocity(w * Mathf::Deg2Rad);
        } else if (b.type == RigidbodyType2D::Dynamic) {
            body.SetGravityScale(IsFinite(rb.gravityScale) ? rb.gravityScale : 1.0f);
            if (rb.force_ != Vector2{}) body.ApplyForceToCenter(ToB2(rb.force_), true);
            if (rb.impulse_ != Vector2{}) body.ApplyLinearImpulseToCenter(ToB2(rb.impulse_), true);
            // Torques carry two lengths: mass × units² per s² (or per s for an impulse).
            constexpr float kSquare = kMetresPerUnit * kMetresPerUnit;
            if (rb.torque_ != 0) body.ApplyTorque(rb.torque_ * kSquare, true);
            if (rb.angularImpulse_ != 0) body.ApplyAngularImpulse(rb.angularImpulse_ * kSquare, true);
            b.preVelocity = FromB2(body.GetLinearVelocity());
            dynamicAsleep = dynamicAsleep || !body.IsAwake();
        }
        rb.force_ = rb.impulse_ = {};
        rb.torque_ = rb.angularImpulse_ = 0;
        rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
    }
    RestKinematics(dynamicAsleep);
}

void World2DImpl::RestKinematics(bool dynamicAsleep) {
    // An awake kinematic body standing still in Box2D's step (the game may have moved it
    // there: that is done by now) and made only of triggers does nothing in the step but
    // keep its contacts up to date; those are all with dynamic bodies, and while every
    // dynamic body is awake the other side keeps them up to date just the same. Asleep, it
    // spares the step its island and the pass over its shapes. A body the game put to sleep
    // is left as it is.
    for (auto& up : bodies) {
        BodyEntry& b = *up;
        if (b.type != RigidbodyType2D::Kinematic) continue;
        b2Body& body = *b.body;
        bool still = !dynamicAsleep && !b.moved;
        for (b2Fixture* f = body.GetFixtureList(); still && f; f = f->GetNext()) still = f->IsSensor();
        if (still && body.IsAwake()) {
            body.SetAwake(false);
            b.resting = true;
        } else if (!still && b.resting) {
            body.SetAwake(true);
            b.resting = false;
        }
    }
}

void World2DImpl::Pull(float dt) {
    for (auto& up : bodies) {
        BodyEntry& b = *up;
        Rigidbody2D& rb = *b.rb;
        b2Body& body = *b.body;
        if (b.type == RigidbodyType2D::Static) continue;
        if (b.type == RigidbodyType2D::Kinematic && !b.moved) continue;
        // Written back whenever Box2D moved it, even while asleep (it may have moved in the
        // step it fell asleep); a body that stayed put leaves its transform untouched.
        const b2Vec2& at = body.GetPosition();
        bool turned = body.GetAngle() != b.b2Angle;
        if (at.x != b.b2Pos.x || at.y != b.b2Pos.y || turned) {
            Transform& t = *b.transform;
            // A body that did not turn keeps the rotation the last write-back gave its
            // transform, while nothing wrote the transform or a parent since.
            bool sameTurn = !turned && b.pulledStamp != 0 && t.worldStamp() == b.pulledStamp;
            b.b2Pos = at;
            b.b2Angle = body.GetAngle();
            b.pulledFrom = t.poseVersion();
            Vector2 p = FromB2(at);
            t.setPosition({p.x, p.y, t.position().z});
            if (!sameTurn) t.setRotation(Quaternion::Euler(0, 0, b.b2Angle * Mathf::Rad2Deg));
            b.pulledTo = t.poseVersion();
            b.pulledStamp = t.worldStamp();
            b.lastPos = PlanePosition(t);
            if (!sameTurn) b.lastAngle = AngleOf(t.rotation());
            if (!b.seen.empty() && b.seen[0].t == &t && b.seen[0].version == b.pulledFrom)
                b.seen[0].version = b.pulledTo;
        }
        if (b.type == RigidbodyType2D::Kinematic) {
            // A MovePosition lasts one step; the body's own velocity carries on.
            body.SetLinearVelocity(ToB2(b.userVelocity));
            body.SetAngularVelocity(b.userAngular * Mathf::Deg2Rad);
            continue;
        }
        if (!body.IsAwake()) continue;
        float keep = std::fmax(0.0f, 1.0f - rb.drag * dt);
        float keepTurn = std::fmax(0.0f, 1.0f - rb.angularDrag * dt);
        if (keep != 1.0f) body.SetLinearVelocity(keep * body.GetLinearVelocity());
        if (keepTurn != 1.0f) body.SetAngularVelocity(keepTurn * body.GetAngularVelocity());
    }
}

// Reporting waits until world.Step is over, as Box2D does not allow bodies or fixtures to be made
// or destroyed while it runs. Callbacks also find the transforms already updated by Pull.
void World2DImpl::Step(float dt) {
    SyncStructure();
    Push(dt);
    world.Step(dt, kVelocityIterations, kPositionIterations);
    Pull(dt);
    Report();
}

// ---- the system ----

PhysicsWorld2D::PhysicsWorld2D(Engine& engine) : impl_(std::make_unique<World2DImpl>(engine)) {}
PhysicsWorld2D::~PhysicsWorld2D() = default;

void PhysicsWorld2D::FixedStep(float dt) {
    impl_->Step(dt);
}

Vector2 PhysicsWorld2D::gravity() const {
    return impl_->gravity;
}
void PhysicsWorld2D::setGravity(Vector2 g) {
    // A non-finite vector is ignored and the old gravity stays.
    if (IsFinite(g)) impl_->gravity = g;
}

// Includes the static bodies made for lone colliders, so it can exceed rigidbodyCount().
int PhysicsWorld2D::bodyCount() const {
    return impl_->world.GetBodyCount();
}
int PhysicsWorld2D::rigidbodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld2D::colliderCount() const {
    return static_cast<int>(impl_->colliders.size());
}
// Pairs from the last report, less those of colliders removed since.
int PhysicsWorld2D::touchingPairCount() const {
    return static_cast<int>(impl_->pairs.size());
}

void PhysicsWorld2D::Add(Rigidbody2D& rb) {
    rb.world_ = this;
    impl_->AddBody(rb);
}
void PhysicsWorld2D::Remove(Rigidbody2D& rb) {
    impl_->RemoveBody(rb);
    rb.world_ = nullptr;
}
void PhysicsWorld2D::Add(Collider2D& c) {
    c.world_ = this;
    impl_->AddCollider(c);
}
void PhysicsWorld2D::Remove(Collider2D& c) {
    impl_->RemoveCollider(c);
    c.world_ = nullptr;
}

}  // namespace tv
