#pragma once
// A far layer that follows the camera by a share of its movement, so it seems to pass more
// slowly than the land (0: fixed in the world, 1: fixed on the screen): `follow` across,
// `followY` up and down. Its children wrap round within `span` when one is set.

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class Parallax final : public Behaviour {
  public:
    Ref<Transform> view;  // the camera; the main camera when none is set
    float follow = 0.8f;
    float followY = 0;
    // Children that fall this far behind the camera move ahead by it, so the layer never ends.
    float span = 0;

    void Start() override;
    void LateUpdate() override;
    void Describe(Describer& d) override;

  private:
    Vector3 start_;
    Vector3 viewStart_;
};

}  // namespace tv
