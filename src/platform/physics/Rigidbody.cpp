/*
 * Holds the game-facing side of a simulated body and lets the physics world do the stepping.
 * Velocities go straight to the Bullet body when there is one and otherwise stay in member fields,
 * while forces and torques only add up in accumulators that the fixed step hands over. Position
 * and rotation are read from and written to the transform, except that kinematic moves are stored
 * as a pending target. Enabling clears the accumulators before registering with the world;
 * disabling, destroying and destructing all unregister. Freeze flags are also converted to and
 * from JSON here.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/Log.h"
#include "platform/physics/PhysicsInternal.h"

namespace tv {

using namespace physics_detail;

TV_COMPONENT(Rigidbody);

namespace {

// Covers both a component with no entry and an entry that has no Bullet body yet, so callers need
// one null check.
btRigidBody* BodyOf(RbEntry* e) {
    return e ? e->body.get() : nullptr;
}

struct FlagName {
    const char* name;
    RigidbodyConstraints value;
};
constexpr FlagName kFlagNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};

// Leaves `out` untouched on failure; the match is exact, including case.
bool FlagFromName(const Json& j, RigidbodyConstraints& out, LoadContext& c) {
    if (!j.is_string()) {
        c.Fail("expected a freeze flag name, got " + j.dump());
        return false;
    }
    for (auto& f : kFlagNames)
        if (j.get<std::string>() == f.name) {
            out = f.value;
            return true;
        }
    c.Fail("unknown freeze flag " + j.dump());
    return false;
}

}  // namespace

bool Codec<RigidbodyConstraints>::Load(const Json& j, RigidbodyConstraints& v, LoadContext& c) {
    if (j.is_number_integer()) {
        int bits = j.get<int>();
        // Rejects any bit outside FreezeAll. For example 10 (2 + 8) passes, while 1 or 128 fails;
        // a negative number fails too, because its high bits are set.
        if (bits & ~static_cast<int>(RigidbodyConstraints::FreezeAll)) {
            c.Fail("freeze flags " + j.dump() + " name no axis (use sums of 2, 4, 8, 16, 32, 64)");
            return false;
        }
        v = static_cast<RigidbodyConstraints>(bits);
        return true;
    }
    if (j.is_array()) {
        // Collects into a local so that one bad entry leaves `v` unchanged. An empty array gives
        // None.
        RigidbodyConstraints all = RigidbodyConstraints::None;
        for (auto& e : j) {
            RigidbodyConstraints one;
            if (!FlagFromName(e, one, c)) return false;
            all = all | one;
        }
        v = all;
        return true;
    }
    return FlagFromName(j, v, c);
}

// Written as the combined integer, which the first branch of Load reads back, whichever form was
// loaded.
Json Codec<RigidbodyConstraints>::Save(const RigidbodyConstraints& v) {
    return static_cast<int>(v);
}

Rigidbody::~Rigidbody() {
    Unregister();
}

// Does nothing when the component is in no world, so the teardown paths can each call it.
void Rigidbody::Unregister() {
    if (world_) world_->Remove(*this);
}

void Rigidbody::OnEnable() {
    if (world_) return;
    // Drops pushes queued while the component was disabled; otherwise they would all act in the
    // first step after enabling.
    force_ = torque_ = impulse_ = angularImpulse_ = deltaV_ = deltaW_ = {};
    engine().System<PhysicsWorld>().Add(*this);
}
void Rigidbody::OnDisable() {
    Unregister();
}
void Rigidbody::OnDestroy() {
    Unregister();
}

void Rigidbody::Describe(Describer& d) {
    d.Field("mass", mass);
    d.Field("drag", drag);
    d.Field("angularDrag", angularDrag);
    d.Field("useGravity", useGravity);
    d.Field("isKinematic", isKinematic);
    d.Field("constraints", constraints);
    d.Field("maxAngularVelocity", maxAngularVelocity);
    // Described through the getters, so a live body reports Bullet's current velocity rather than
    // the stored field.
    d.Property("velocity", &Rigidbody::velocity);
    d.Property("angularVelocity", &Rigidbody::angularVelocity);
    d.Property("IsSleeping", &Rigidbody::IsSleeping);
    d.Method("Sleep", &Rigidbody::Sleep);
    d.Method("WakeUp", &Rigidbody::WakeUp);
}

// Gatekeeper for vectors entering the simulation: a bad value is logged with the object's path and
// the caller returns without storing it.
bool Rigidbody::Finite(Vector3 v, const char* what) const {
    if (IsFinite(v)) return true;
    Log::Errorf("Rigidbody on \"{}\": {} ({}, {}, {}) is not a number; ignored.", transform().Path(), what,
                v.x, v.y, v.z);
    return false;
}

Vector3 Rigidbody::velocity() const {
    if (btRigidBody* b = BodyOf(entry_)) return FromBt(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(Vector3 v) {
    if (!Finite(v, "velocity")) return;
    if (btRigidBody* b = BodyOf(entry_)) {
        b->setLinearVelocity(ToBt(v));
        // Bullet does not wake a sleeping body when its velocity is set, so a non-zero value must
        // activate it. Zero leaves a sleeper asleep.
        if (v != Vector3{}) b->activate(true);
    } else {
        velocity_ = v;
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = BodyOf(entry_)) return FromBt(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vector3 w) {
    if (!Finite(w, "angular velocity")) return;
    if (btRigidBody* b = BodyOf(entry_)) {
        b->setAngularVelocity(ToBt(w));
        if (w != Vector3{}) b->activate(true);
    } else {
        angularVelocity_ = w;
    }
}

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    if (!Finite(f, "force")) return;
    switch (mode) {
        case ForceMode::Force:
            force_ += f;
            break;
        case ForceMode::Acceleration:
            // Scaled by mass so the sum stays a force: 3 on a mass of 2 adds 6, which accelerates
            // the body by 3 again. The floor keeps a zero or negative mass from cancelling or
            // reversing the push.
            force_ += f * std::fmax(mass, 1e-7f);
            break;
        case ForceMode::Impulse:
            impulse_ += f;
            break;
        case ForceMode::VelocityChange:
            deltaV_ += f;
            break;
    }
}

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
    if (!Finite(t, "torque")) return;
    switch (mode) {
        case ForceMode::Force:
            torque_ += t;
            break;
        // An angular acceleration over one step, whatever the body's inertia.
        case ForceMode::Acceleration:
            // With a 0.02 s step, an acceleration of 10 adds 0.2 to the angular velocity change.
            deltaW_ += t * engine().fixedDeltaTime();
            break;
        case ForceMode::Impulse:
            angularImpulse_ += t;
            break;
        case ForceMode::VelocityChange:
            deltaW_ += t;
            break;
    }
}

void Rigidbody::AddRelativeForce(Vector3 f, ForceMode mode) {
    AddForce(transform().rotation() * f, mode);
}
void Rigidbody::AddRelativeTorque(Vector3 t, ForceMode mode) {
    AddTorque(transform().rotation() * t, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 f, Vector3 p, ForceMode mode) {
    // Both vectors are checked first, since a bad position found later would leave the force
    // applied without its torque.
    if (!Finite(f, "force") || !Finite(p, "force position")) return;
    AddForce(f, mode);
    // The lever arm runs from the centre of mass: a force (0, 5, 0) applied 1 along x from it
    // gives the torque (0, 0, 5).
    AddTorque(Vector3::Cross(p - worldCenterOfMass(), f), mode);
}

Vector3 Rigidbody::position() const {
    return transform().position();
}
void Rigidbody::setPosition(Vector3 p) {
    if (Finite(p, "position")) transform().setPosition(p);
}
Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}
void Rigidbody::setRotation(Quaternion q) {
    transform().setRotation(q);
}

// A non-kinematic body is moved at once through its transform; a kinematic one only records a
// target, and a later call replaces an earlier one.
void Rigidbody::MovePosition(Vector3 p) {
    if (!Finite(p, "position")) return;
    if (!isKinematic) {
        setPosition(p);
        return;
    }
    hasMovePosition_ = true;
    movePosition_ = p;
    // Position and rotation targets are kept as a pair, so the half nobody asked for is filled
    // with the current pose. A rotation already requested is not overwritten.
    if (!hasMoveRotation_) moveRotation_ = transform().rotation();
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (!isKinematic) {
        setRotation(q);
        return;
    }
    hasMoveRotation_ = true;
    moveRotation_ = q.normalized();
    if (!hasMovePosition_) movePosition_ = transform().position();
}

// With a live body this is the entry's value, so a newly set centre shows only after the entry has
// been updated.
Vector3 Rigidbody::centerOfMass() const {
    if (entry_ && entry_->body) return entry_->com;
    return customCenterOfMass_ ? centerOfMass_ : Vector3{};
}

void Rigidbody::setCenterOfMass(Vector3 local) {
    if (!Finite(local, "centre of mass")) return;
    customCenterOfMass_ = true;
    centerOfMass_ = local;
    if (entry_) {
        // Both flags are set: one marks this entry as changed, the other its world. Without an
        // entry the value just waits in the fields.
        entry_->dirty = true;
        entry_->world->dirty = true;
    }
}

void Rigidbody::ResetCenterOfMass() {
    customCenterOfMass_ = false;
    if (entry_) {
        entry_->dirty = true;
        entry_->world->dirty = true;
    }
}

Vector3 Rigidbody::worldCenterOfMass() const {
    return position() + rotation() * centerOfMass();
}

// Adds the spin's share to the linear velocity: spinning at (0, 0, 2), a point 3 along x from the
// centre of mass gains (0, 6, 0).
Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    return velocity() + Vector3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

void Rigidbody::Sleep() {
    if (isKinematic) return;  // a kinematic body follows its transform, awake or not
    // Recorded even without a body; WakeUp clears it.
    sleepRequested_ = true;
    if (btRigidBody* b = BodyOf(entry_)) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        // The forced variant sets the state unconditionally, whereas Bullet's plain setter ignores
        // the request in some activation states.
        b->forceActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    sleepRequested_ = false;
    if (btRigidBody* b = BodyOf(entry_)) b->activate(true);
}

// False while there is no Bullet body, even if Sleep has been requested.
bool Rigidbody::IsSleeping() const {
    btRigidBody* b = BodyOf(entry_);
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace tv
