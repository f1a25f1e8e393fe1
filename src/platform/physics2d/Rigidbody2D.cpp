#include "platform/physics2d/Rigidbody2D.h"

#include "platform/Log.h"
#include "platform/physics2d/Physics2DInternal.h"

namespace tv {

using namespace physics2d_detail;

TV_COMPONENT(Rigidbody2D);

namespace {
// Both the entry and its body can be null: a registered component may have an entry that holds no
// Box2D body.
b2Body* BodyOf(BodyEntry* e) {
    return e ? e->body : nullptr;
}
}  // namespace

Rigidbody2D::~Rigidbody2D() {
    Unregister();
}

// Reached from disable, destroy and the destructor; the null test makes it do nothing for a body
// that is in no world.
void Rigidbody2D::Unregister() {
    if (world_) world_->Remove(*this);
}

void Rigidbody2D::OnEnable() {
    if (world_) return;
    // Forces and moves requested while disabled are dropped here, so an AddForce made before
    // enabling has no effect. The stored velocities are not cleared.
    force_ = impulse_ = {};
    torque_ = angularImpulse_ = 0;
    hasMovePosition_ = hasMoveRotation_ = false;
    engine().System<PhysicsWorld2D>().Add(*this);
}
void Rigidbody2D::OnDisable() {
    Unregister();
}
void Rigidbody2D::OnDestroy() {
    Unregister();
}

void Rigidbody2D::Describe(Describer& d) {
    d.Field("bodyType", bodyType);
    d.Field("mass", mass);
    d.Field("drag", drag);
    d.Field("angularDrag", angularDrag);
    d.Field("gravityScale", gravityScale);
    d.Field("freezeRotation", freezeRotation);
    d.Property("velocity", &Rigidbody2D::velocity);
    d.Property("angularVelocity", &Rigidbody2D::angularVelocity);
    d.Property("isKinematic", &Rigidbody2D::isKinematic);
    d.Property("IsSleeping", &Rigidbody2D::IsSleeping);
    d.Method("Sleep", &Rigidbody2D::Sleep);
    d.Method("WakeUp", &Rigidbody2D::WakeUp);
}

// On false the caller returns at once, leaving its earlier value in place.
bool Rigidbody2D::Finite(Vector2 v, const char* what) const {
    if (IsFinite(v)) return true;
    Log::Errorf("Rigidbody2D on \"{}\": {} ({}, {}) is not a number; ignored.", transform().Path(), what, v.x,
                v.y);
    return false;
}

bool Rigidbody2D::Finite(float f, const char* what) const {
    if (IsFinite(f)) return true;
    Log::Errorf("Rigidbody2D on \"{}\": {} {} is not a number; ignored.", transform().Path(), what, f);
    return false;
}

// Switching off changes only a kinematic body; a static one stays static.
void Rigidbody2D::setIsKinematic(bool on) {
    if (on)
        bodyType = RigidbodyType2D::Kinematic;
    else if (bodyType == RigidbodyType2D::Kinematic)
        bodyType = RigidbodyType2D::Dynamic;
}

Vector2 Rigidbody2D::velocity() const {
    if (b2Body* b = BodyOf(entry_)) return FromB2(b->GetLinearVelocity());
    return velocity_;
}

void Rigidbody2D::setVelocity(Vector2 v) {
    if (!Finite(v, "velocity")) return;
    if (!entry_) {
        velocity_ = v;
        return;
    }
    // Recorded in the entry even when there is no Box2D body or it is static, where the call below
    // is skipped.
    entry_->userVelocity = v;
    if (b2Body* b = BodyOf(entry_); b && b->GetType() != b2_staticBody) b->SetLinearVelocity(ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
    // Box2D works in radians, the game in degrees: a body turning at pi radians per second reads
    // as 180.
    if (b2Body* b = BodyOf(entry_)) return b->GetAngularVelocity() * Mathf::Rad2Deg;
    return angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float w) {
    if (!Finite(w, "angular velocity")) return;
    if (!entry_) {
        angularVelocity_ = w;
        return;
    }
    entry_->userAngular = w;
    if (b2Body* b = BodyOf(entry_); b && b->GetType() != b2_staticBody)
        b->SetAngularVelocity(w * Mathf::Deg2Rad);
}

// Calls add up until the step: two forces of (0, 5) act as (0, 10). Impulses are summed apart from
// forces, as they are not spread over time.
void Rigidbody2D::AddForce(Vector2 f, ForceMode2D mode) {
    if (!Finite(f, "force")) return;
    if (mode == ForceMode2D::Impulse)
        impulse_ += f;
    else
        force_ += f;
}

void Rigidbody2D::AddTorque(float t, ForceMode2D mode) {
    if (!Finite(t, "torque")) return;
    if (mode == ForceMode2D::Impulse)
        angularImpulse_ += t;
    else
        torque_ += t;
}

Vector2 Rigidbody2D::position() const {
    Vector3 p = transform().position();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    return AngleOf(transform().rotation());
}

void Rigidbody2D::MovePosition(Vector2 p) {
    if (!Finite(p, "position")) return;
    // Decided by the bodyType field, so a switch made just before this call already counts. For a
    // kinematic body the last call before the step wins.
    if (bodyType == RigidbodyType2D::Kinematic) {
        movePosition_ = p;
        hasMovePosition_ = true;
        return;
    }
    Vector3 now = transform().position();
    // Keeps the depth, which the 2D world does not own.
    transform().setPosition({p.x, p.y, now.z});
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!Finite(degrees, "rotation")) return;
    if (bodyType == RigidbodyType2D::Kinematic) {
        moveRotation_ = degrees;
        hasMoveRotation_ = true;
        return;
    }
    // Sets the whole rotation, so a tilt about x or y is lost.
    transform().setRotation(Quaternion::Euler(0, 0, degrees));
}

void Rigidbody2D::Sleep() {
    if (b2Body* b = BodyOf(entry_)) {
        b->SetAwake(false);
        entry_->resting = false;  // asleep for the game now, until woken
    }
}

void Rigidbody2D::WakeUp() {
    if (b2Body* b = BodyOf(entry_)) {
        b->SetAwake(true);
        entry_->resting = false;
    }
}

bool Rigidbody2D::IsSleeping() const {
    b2Body* b = BodyOf(entry_);
    return b && !b->IsAwake() && !entry_->resting;
}

}  // namespace tv
