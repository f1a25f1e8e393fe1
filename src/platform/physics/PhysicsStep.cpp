// One step's traffic between the scene and Bullet: what the game moved and pushed goes in
// before the step (Push), where the bodies went comes out after it (Pull).

#include <algorithm>

#include "platform/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RayIndex.h"

namespace tv {

using namespace physics_detail;

// ---- one step ----

void WorldImpl::Push(float dt) {
    world.setGravity(ToBt(gravity));
    // A removed collider leaves a null slot behind, and the loop below dereferences each one.
    CloseColliderHoles();
    for (auto& up : colliders) {
        ColEntry& c = *up;
        // Children of a body, wheels and colliders without a shape have no object of their own.
        if (!c.object) continue;
        // A still collider is awake only for the step in which it moved; here it goes back to
        // sleep.
        if (c.awake) {
            c.object->setActivationState(ISLAND_SLEEPING);
            c.awake = false;
        }
        const Transform& t = *c.transform;
        // Any write to the transform may change the stamp, so this only skips the cheap case. The
        // pose comparison below catches writes that changed nothing.
        if (c.poseStamp == t.worldStamp()) continue;
        c.poseStamp = t.worldStamp();
        Quaternion q = t.rotation();
        Vector3 p = t.position() + q * c.shape->offset;
        if (p == c.lastPos && q == c.lastRot) continue;
        // The stamp is already stored but the last pose is not: a broken pose leaves the object
        // where it was and is looked at again only after another write.
        if (!IsFinite(p) || !IsFinite(q)) continue;
        c.lastPos = p;
        c.lastRot = q;
        c.object->setWorldTransform(ToBt(p, q));
        c.object->setInterpolationWorldTransform(ToBt(p, q));
        // The world does not refresh all boxes by itself (see the WorldImpl constructor), so
        // without this line the broad phase would keep the old place.
        world.updateSingleAabb(c.object.get());
        if (!c.owner) {
            c.object->setActivationState(ACTIVE_TAG);
            c.awake = true;
            // The index is invalidated when the flag first goes up, so a collider moved each step
            // does not invalidate it each step.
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
            // Tells Pull to write the pose back. A body that follows its transform needs no
            // writing back.
            b.moved = rb.hasMovePosition_ || rb.hasMoveRotation_;
            // Bullet's origin is the centre of mass, not the transform. At p = (0, 1, 0),
            // unrotated, with com = (0, 0.5, 0), the body sits at height 1.5; Pull takes the same
            // offset off again.
            if (IsFinite(p) && IsFinite(q)) body.setWorldTransform(ToBt(p + q * b.com, q));
        } else {
            Vector3 p = t.position();
            Quaternion q = t.rotation();
            // Pull stores the pose it wrote, so a difference here means the transform was written
            // since.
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
            // The comparison uses the mass as the game set it, not the raised one. A mass of 0
            // becomes 1e-7 for Bullet once, and is not taken for a change again in the next step.
            if (rb.mass != b.mass) {
                float m = std::fmax(rb.mass, 1e-7f);
                body.setMassProps(m, ToBt(b.unitInertia * m));
                body.updateInertiaTensor();
                b.mass = rb.mass;
            }
            body.setGravity(rb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
            // A factor of 0 freezes an axis and 1 leaves it free: FreezePositionY alone gives (1,
            // 0, 1). The factors are set before the pushes because Bullet applies them to forces
            // and impulses.
            auto free = [&](RigidbodyConstraints f) { return HasFlag(rb.constraints, f) ? 0.0f : 1.0f; };
            btVector3 lf(free(RigidbodyConstraints::FreezePositionX),
                         free(RigidbodyConstraints::FreezePositionY),
                         free(RigidbodyConstraints::FreezePositionZ));
            btVector3 af(free(RigidbodyConstraints::FreezeRotationX),
                         free(RigidbodyConstraints::FreezeRotationY),
                         free(RigidbodyConstraints::FreezeRotationZ));
            body.setLinearFactor(lf);
            body.setAngularFactor(af);
            // Waking is tied to a real push; otherwise no body would ever stay asleep.
            bool pushed = rb.force_ != Vector3{} || rb.torque_ != Vector3{} || rb.impulse_ != Vector3{} ||
                          rb.angularImpulse_ != Vector3{} || rb.deltaV_ != Vector3{} ||
                          rb.deltaW_ != Vector3{};
            if (pushed) {
                body.activate(true);
                // The three kinds differ in what they do to the speed. With a mass of 2 and dt of
                // 0.02, a force of 10 adds 0.1, an impulse of 10 adds 5, and a deltaV of 10 adds
                // 10.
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
            // A request to sleep wins over pushes made before the same step. The state is forced
            // because the plain setter does not leave DISABLE_DEACTIVATION, which vehicles use.
            if (rb.sleepRequested_) {
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
                body.forceActivationState(ISLAND_SLEEPING);
            } else if (b.vehicle && body.getActivationState() != DISABLE_DEACTIVATION && body.isActive()) {
                // Waking a vehicle's body leaves it in the ordinary active state, where it could
                // doze off; this puts it back to never sleeping by itself.
                body.forceActivationState(DISABLE_DEACTIVATION);
            }
            // Taken before the wheels and the solver act, for the impact speeds in Report.
            b.preVelocity = FromBt(body.getLinearVelocity());
        }
        // Each push counts for one step only. Those on a kinematic body are dropped here without
        // having been applied.
        rb.force_ = rb.torque_ = rb.impulse_ = rb.angularImpulse_ = rb.deltaV_ = rb.deltaW_ = {};
        rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
        rb.sleepRequested_ = false;

        if (b.vehicle) {
            // Only dynamic bodies get a vehicle, so the inverse mass is not zero.
            float mass = 1.0f / body.getInvMass();
            for (int i = 0; i < b.vehicle->getNumWheels(); ++i) {
                // BuildVehicle added the wheels in the order of this list, and a change to the
                // list has the body rebuilt, so the indices match.
                auto& w = static_cast<WheelCollider&>(*b.wheels[static_cast<size_t>(i)]->collider);
                btWheelInfo& info = b.vehicle->getWheelInfo(i);
                // Kept above zero because the motor and brake torques are divided by it.
                float radius = std::fmax(1e-3f, w.radius);
                float travel = std::fmax(0.0f, w.suspensionDistance);
                info.m_wheelsRadius = radius;
                info.m_suspensionRestLength1 = travel;
                // Bullet wants this one in centimetres: a travel of 0.3 becomes 30.
                info.m_maxSuspensionTravelCm = travel * 100.0f;
                // Bullet's spring and damper are per kilogram of the body.
                info.m_suspensionStiffness = std::fmax(0.0f, w.spring) / mass;
                // One damper serves both directions: 4500 on a body of 1500 kg gives 3.
                info.m_wheelsDampingCompression = std::fmax(0.0f, w.damper) / mass;
                info.m_wheelsDampingRelaxation = std::fmax(0.0f, w.damper) / mass;
                info.m_maxSuspensionForce = 1e9f;
                info.m_frictionSlip = std::fmax(0.0f, w.friction);
                info.m_rollInfluence = w.rollInfluence;
                // Torque over radius is the force at the ground: 300 at a radius of 0.3 gives
                // 1000. A non-finite torque counts as none.
                info.m_engineForce = IsFinite(w.motorTorque) ? w.motorTorque / radius : 0.0f;
                // The brake is the largest impulse the tyre may take out of the rolling in one step.
                info.m_brake = IsFinite(w.brakeTorque) ? std::fmax(0.0f, w.brakeTorque) / radius * dt : 0.0f;
                info.m_steering = IsFinite(w.steerAngle) ? w.steerAngle * Mathf::Deg2Rad : 0.0f;
            }
            // Must come before updateVehicle, whose rays fill the slots from 0 upwards.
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
            // Only a pose asked for through a move request goes back; otherwise the transform
            // already has it.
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
        // Read back from the transform, not taken from the Bullet pose: going through a parent may
        // round the numbers, and Push would mistake the difference for a move by the game.
        b.lastPos = t.position();
        b.lastRot = t.rotation();
        // A drag of 0.5 with dt 0.02 keeps 0.99 of the speed. A drag of 60 would give -0.2 and
        // turn the body back, so the factor stops at 0.
        float keep = std::fmax(0.0f, 1.0f - rb.drag * dt);
        float keepTurn = std::fmax(0.0f, 1.0f - rb.angularDrag * dt);
        btVector3 w = body.getAngularVelocity() * keepTurn;
        float limit = std::fmax(0.0f, rb.maxAngularVelocity);
        // The cap works on the speed after drag and keeps the axis: a limit of 7 halves a spin of
        // 14. With a limit of 0 the length is above zero here, so the division holds.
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
                // Slot i was filled by wheel i's ray in castRay. A sleeping vehicle casts none, so
                // its last rays still stand.
                const WheelRay& ray = b.wheelRays[static_cast<size_t>(i)];
                wc.hit_ = {ray.point, ray.normal, info.m_wheelsSuspensionForce, ray.collider};
                // In the air the whole hit is emptied, so no old collider or force is left to
                // read.
                if (!wc.grounded_) wc.hit_ = {};
            }
        }
    }
}
}  // namespace tv
