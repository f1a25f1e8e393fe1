#pragma once
// Gives the shown level the look of the land type the controller drew for this scene load
// (0 green hills, 1 desert, 2 snow, 3 city): the sky, every land tile's ground and hill,
// and the far backdrop. Runs once, on the first frame after the controller's start.

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class LandTheme final : public Behaviour {
  public:
    // The backdrop's hills (a child of this object's parallax layer).
    Ref<SceneObject> backdrop;
    int applied = -1;  // the land type shown, -1 before the first frame

    void Update() override;
    void Describe(Describer& d) override;

  private:
    void Apply(int land);
};

}  // namespace tv
