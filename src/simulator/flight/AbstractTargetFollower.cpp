/*
 * Decides when a camera rig follows and what it follows, leaving the movement itself to the
 * subclass's FollowTarget. The physics step, the late frame step and the manual call all go
 * through Tick, which first replaces a lost target and then follows only if the call matches
 * m_UpdateType.
 */
#include "simulator/flight/AbstractTargetFollower.h"

#include "platform/Engine.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

Ref<AbstractTargetFollower> AbstractTargetFollower::instance;

void AbstractTargetFollower::Describe(Describer& d) {
    d.Field("m_Target", m_Target);
    d.Field("m_AutoTargetPlayer", m_AutoTargetPlayer);
    d.Field("m_UpdateType", m_UpdateType);
    d.Method("FindAndTargetPlayer", &AbstractTargetFollower::FindAndTargetPlayer);
    d.Method("ManualUpdate", &AbstractTargetFollower::ManualUpdate);
}

void AbstractTargetFollower::FindAndTargetPlayer() {
    // When no tagged object is found the present target stays.
    if (SceneObject* target = FindWithTag("CameraFollowObject")) SetTarget(&target->transform());
}

void AbstractTargetFollower::OnEnable() {
    // Done whatever m_AutoTargetPlayer says, so a target set beforehand gives way to a tagged
    // object if there is one.
    FindAndTargetPlayer();
}

void AbstractTargetFollower::Start() {
    // With several rigs, the last one to start is the one kept here.
    instance = this;
    if (m_AutoTargetPlayer) FindAndTargetPlayer();
    // The followed point may be a child of the plane (it carries its own tag): take the body above it.
    if (Transform* target = m_Target.get())
        targetRigidbody = target->object().GetComponentInParent<Rigidbody>();
}

void AbstractTargetFollower::Tick(UpdateType slot) {
    Transform* target = m_Target.get();
    // Runs in every slot, not just the chosen one: a rig set to ManualUpdate still looks for a new
    // target in the physics and late steps, but moves only when asked.
    if (m_AutoTargetPlayer && (!target || !target->object().activeInHierarchy())) FindAndTargetPlayer();
    if (m_UpdateType == slot) FollowTarget(Time::deltaTime());
}

void AbstractTargetFollower::FixedUpdate() {
    Tick(UpdateType::FixedUpdate);
}
void AbstractTargetFollower::LateUpdate() {
    Tick(UpdateType::LateUpdate);
}
void AbstractTargetFollower::ManualUpdate() {
    Tick(UpdateType::ManualUpdate);
}

}  // namespace tv
