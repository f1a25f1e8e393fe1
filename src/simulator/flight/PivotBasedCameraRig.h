#pragma once
// A camera rig of three levels: the rig (which moves), a pivot child, and the camera
// under the pivot (placed by the level at the plane's camera points).

#include "simulator/flight/AbstractTargetFollower.h"

namespace tv {

class PivotBasedCameraRig : public AbstractTargetFollower {
  public:
    Ref<Transform> m_Cam;
    Ref<Transform> m_Pivot;
    Vector3 m_LastTargetPosition;

    void Describe(Describer& d) override;
    void Awake() override;
};

}  // namespace tv
