#pragma once
// The mini mode's camera: after every frame it closes in on a point 200 units ahead of the
// aircraft and `distance` behind it, and keeps its height within a band above the floor.

#include "foundation/Singleton.h"

namespace tv {

class CameraFollow2D final : public Singleton<CameraFollow2D> {
  public:
    static constexpr float kLead = 200;
    Ref<Transform> target;
    float delay = 10000;  // share of the way per frame: frame time × delay, at most 1
    float distance = 40;
    float heigtLimit = 600;
    float height = 0;  // screen height in pixels div 100
    Vector3 InitialPos;

    void getTarget(Ref<Transform> _target) { target = _target; }
    void ResetCamera();

    void Start() override;
    void LateUpdate() override;
    void Describe(Describer& d) override;
};

}  // namespace tv
