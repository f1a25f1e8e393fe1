/*
 * Finds the camera under the rig on waking and takes its direct parent as the pivot.
 */
#include "simulator/flight/PivotBasedCameraRig.h"

#include "platform/view/View.h"

namespace tv {

void PivotBasedCameraRig::Describe(Describer& d) {
    AbstractTargetFollower::Describe(d);
    d.Field("m_Cam", m_Cam);
    d.Field("m_Pivot", m_Pivot);
}

void PivotBasedCameraRig::Awake() {
    // With no camera below the rig, both references keep the values they already had.
    if (Camera* cam = GetComponentInChildren<Camera>(true)) {
        m_Cam = &cam->transform();
        m_Pivot = cam->transform().parent();
    }
}

}  // namespace tv
