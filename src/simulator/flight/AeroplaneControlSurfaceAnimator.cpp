/*
 * Turns the plane's movable parts to match the roll, pitch and yaw inputs held by the
 * AeroplaneController found among the parents. Start must run before Update, because it records
 * the rest rotation on which the deflections are built. Each frame Update then eases the parts
 * from where they are toward rest plus deflection.
 */
#include "simulator/flight/AeroplaneControlSurfaceAnimator.h"

#include "platform/Engine.h"
#include "simulator/flight/AeroplaneController.h"

namespace tv {

TV_COMPONENT(AeroplaneControlSurfaceAnimator);

void AeroplaneControlSurfaceAnimator::ControlSurface::Describe(Describer& d) {
    d.Field("transform", transform);
    d.Field("amount", amount);
    d.Field("type", type);
}

void AeroplaneControlSurfaceAnimator::Describe(Describer& d) {
    d.Field("m_Smoothing", m_Smoothing);
    d.Field("m_ControlSurfaces", m_ControlSurfaces);
}

Vector3 AeroplaneControlSurfaceAnimator::Deflection(SurfaceType type, float amount, float roll, float pitch,
                                                    float yaw) {
    switch (type) {
        case SurfaceType::Aileron:
            return {amount * roll, 0, 0};
        case SurfaceType::Elevator:
            return {amount * -pitch, 0, 0};
        case SurfaceType::Rudder:
            return {0, amount * yaw, 0};
        // With amount 20, yaw 0.5 and pitch 0.25 this gives 5 degrees and the positive type 15:
        // yaw moves both the same way, pitch moves them apart.
        case SurfaceType::RuddervatorNegative:
            return {0, 0, amount * (yaw - pitch)};
        case SurfaceType::RuddervatorPositive:
            return {0, 0, amount * (yaw + pitch)};
    }
    return {};
}

void AeroplaneControlSurfaceAnimator::Start() {
    m_Plane = GetComponentInParent<AeroplaneController>();
    for (ControlSurface& surface : m_ControlSurfaces)
        surface.originalLocalRotation = surface.transform->localRotation();
}

void AeroplaneControlSurfaceAnimator::Update() {
    const AeroplaneController& plane = *m_Plane;
    float t = m_Smoothing * Time::deltaTime();
    for (ControlSurface& surface : m_ControlSurfaces) {
        Transform& part = *surface.transform;
        Quaternion deflection = Quaternion::Euler(Deflection(surface.type, surface.amount, plane.RollInput(),
                                                             plane.PitchInput(), plane.YawInput()));
        // The target is rebuilt from the rest rotation, so deflections do not add up over frames.
        part.setLocalRotation(
            Quaternion::Slerp(part.localRotation(), surface.originalLocalRotation * deflection, t));
    }
}

}  // namespace tv
