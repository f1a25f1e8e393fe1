#pragma once
// The look of a world beyond its objects: clouds scattered over the sky from a seed, and
// soft blob shadows under models when the quality level has no shadow map. Plain data when
// headless; with a window, the render system draws them each frame.
//
//   {"type": "Clouds", "count": 36, "seed": 4, "heightMin": 450, "heightMax": 800}

#include <vector>

#include "platform/Describe.h"
#include "platform/Engine.h"
#include "platform/Math.h"

namespace tv {

namespace gfx {
class Renderer;
}

// Low-poly puffs of cloud over the area around the object, the same for a seed every run.
class Clouds : public Behaviour {
  public:
    int count = 32;
    int seed = 1;
    float radius = 4500.0f;                        // metres around the object
    float heightMin = 450.0f, heightMax = 800.0f;  // metres above the object
    float size = 240.0f;                           // a cloud's typical length, metres
    Color color{1, 1, 1, 1};

    // Every puff as a world matrix of a unit sphere (made once, moved with the object).
    const std::vector<Matrix4x4>& Puffs();
    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::vector<Matrix4x4> puffs_;
    Vector3 builtAt_{1e30f, 0, 0};
};

class ModelRenderer;

namespace scenery {
// Draws every enabled Clouds of the system's list into the current view.
void DrawClouds(gfx::Renderer& r, const std::vector<Clouds*>& clouds);
// A dark soft disc on the ground under each model near `eye` that is larger than a bush,
// fading as the model rises away from the ground.
void DrawBlobShadows(gfx::Renderer& r, const std::vector<ModelRenderer*>& models, Vector3 eye, float reach);
}  // namespace scenery

}  // namespace tv
