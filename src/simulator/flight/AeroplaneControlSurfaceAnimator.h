#pragma once
// Deflects ailerons, elevators and rudders with the control inputs, smoothly.

#include <vector>

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class AeroplaneController;

class AeroplaneControlSurfaceAnimator : public Behaviour {
  public:
    enum class SurfaceType {
        Aileron = 0,
        Elevator = 1,
        Rudder = 2,
        RuddervatorNegative = 3,
        RuddervatorPositive = 4
    };

    struct ControlSurface {
        Ref<Transform> transform;
        float amount = 0.0f;  // degrees at full input
        SurfaceType type = SurfaceType::Aileron;
        Quaternion originalLocalRotation;
        void Describe(Describer& d);
    };

    float m_Smoothing = 5.0f;
    std::vector<ControlSurface> m_ControlSurfaces;
    Ref<AeroplaneController> m_Plane;

    // Deflection of one surface for the given inputs, as Euler angles in degrees.
    static Vector3 Deflection(SurfaceType type, float amount, float roll, float pitch, float yaw);

    void Describe(Describer& d) override;
    void Start() override;
    void Update() override;
};

TV_ENUM_NAMES(AeroplaneControlSurfaceAnimator::SurfaceType, "Aileron", "Elevator", "Rudder",
              "RuddervatorNegative", "RuddervatorPositive");

}  // namespace tv
