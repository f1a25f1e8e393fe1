/*
 * Moves and turns a camera rig after its target, a fraction of the way on each call. FollowTarget
 * first picks a heading and an up direction, from the target's velocity or its own axes, then
 * eases position, roll and rotation toward them. m_CurrentTurnAmount carries over between calls
 * and scales how strongly the rig turns.
 */
#include "simulator/flight/AutoCam.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

TV_COMPONENT(AutoCam);

void AutoCam::Describe(Describer& d) {
    PivotBasedCameraRig::Describe(d);
    d.Field("m_MoveSpeed", m_MoveSpeed);
    d.Field("m_TurnSpeed", m_TurnSpeed);
    d.Field("m_RollSpeed", m_RollSpeed);
    d.Field("m_FollowVelocity", m_FollowVelocity);
    d.Field("m_FollowTilt", m_FollowTilt);
    d.Field("m_SpinTurnLimit", m_SpinTurnLimit);
    d.Field("m_TargetVelocityLowerLimit", m_TargetVelocityLowerLimit);
    d.Field("m_SmoothTurnTime", m_SmoothTurnTime);
    d.Field("m_LastFlatAngle", m_LastFlatAngle);
    d.Field("m_CurrentTurnAmount", m_CurrentTurnAmount);
    d.Field("m_TurnSpeedVelocityChange", m_TurnSpeedVelocityChange);
    d.Field("m_RollUp", m_RollUp);
}

void AutoCam::FollowTarget(float deltaTime) {
    Transform* target = m_Target.get();
    // A zero step is refused because the spin speed below divides by it.
    if (!(deltaTime > 0.0f) || !target) return;

    Transform& rig = transform();
    if (Transform* parent = rig.parent()) parent->setLocalScale(target->localScale());

    Vector3 targetForward = target->forward();
    Vector3 targetUp = target->up();

    if (m_FollowVelocity) {
        Rigidbody* body = targetRigidbody.get();
        // At low speed the velocity gives no steady direction, so the target's own forward is
        // kept.
        if (body && body->velocity().magnitude() > m_TargetVelocityLowerLimit) {
            targetForward = body->velocity().normalized();
        }
        targetUp = Vector3::up();
        m_CurrentTurnAmount = Mathf::SmoothDamp(m_CurrentTurnAmount, 1.0f, m_TurnSpeedVelocityChange,
                                                m_SmoothTurnTime, Mathf::Infinity, deltaTime);
    } else {
        float currentFlatAngle = std::atan2(targetForward.x, targetForward.z) * Mathf::Rad2Deg;
        if (m_SpinTurnLimit > 0.0f) {
            float targetSpinSpeed =
                std::fabs(Mathf::DeltaAngle(m_LastFlatAngle, currentFlatAngle)) / deltaTime;
            // The limits are in reverse order, so faster spin gives less turning: with a limit of
            // 90, speeds up to 67.5 give 1, 78.75 gives 0.5 and 90 or more gives 0.
            float desiredTurnAmount =
                Mathf::InverseLerp(m_SpinTurnLimit, m_SpinTurnLimit * 0.75f, targetSpinSpeed);
            // A smoothing time: turning is given up quickly when a spin starts and comes back
            // slowly.
            float turnReactSpeed = m_CurrentTurnAmount > desiredTurnAmount ? 0.1f : 1.0f;
            m_CurrentTurnAmount =
                Mathf::SmoothDamp(m_CurrentTurnAmount, desiredTurnAmount, m_TurnSpeedVelocityChange,
                                  turnReactSpeed, Mathf::Infinity, deltaTime);
        } else {
            m_CurrentTurnAmount = 1.0f;
        }
        m_LastFlatAngle = currentFlatAngle;
    }

    rig.setPosition(Vector3::Lerp(rig.position(), target->position(), deltaTime * m_MoveSpeed));

    if (!m_FollowTilt) {
        targetForward.y = 0.0f;
        // A target pointing straight up or down has no flat heading, so the rig keeps its own.
        if (targetForward.sqrMagnitude() < 1e-12f) targetForward = rig.forward();
    }
    // Uses the up direction from the previous call; the update below takes effect on the next one.
    Quaternion rollRotation = Quaternion::LookRotation(targetForward, m_RollUp);
    m_RollUp =
        m_RollSpeed > 0.0f ? Vector3::Slerp(m_RollUp, targetUp, m_RollSpeed * deltaTime) : Vector3::up();
    rig.setRotation(
        Quaternion::Lerp(rig.rotation(), rollRotation, m_TurnSpeed * m_CurrentTurnAmount * deltaTime));
}

}  // namespace tv
