#pragma once
// Gives the shown level the look of the land type the controller drew for this scene load
// (0 green hills, 1 desert, 2 snow, 3 city): of the backdrops listed, one a land type (its
// sky, far and middle layers), it shows that land's and hides the others, and it gives the
// camera the land's sky colour behind them. The ground of each land tile takes the land's
// picture itself (LandSprite). Runs once, on the first frame after the controller's start.

#include <vector>

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class LandTheme final : public Behaviour {
  public:
    struct Land {
        Ref<SceneObject> backdrop;
        Color sky = Color::white();
        void Describe(Describer& d);
    };
    std::vector<Land> lands;  // by land type
    int applied = -1;         // the land type shown, -1 before the first frame

    void Update() override;
    void Describe(Describer& d) override;

  private:
    void Apply(int land);
};

}  // namespace tv
