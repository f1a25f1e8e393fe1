#pragma once
// The sky: one triangle over the view at the far plane, coloured by the direction looked in,
// with a glow where the sun is (internal to platform/render; needs a current context). Drawn
// after the opaque meshes, so only the pixels they leave are shaded.

#include <GLES3/gl3.h>

#include <glm/glm.hpp>
#include <string>

#include "platform/render/RenderTypes.h"

namespace tv::gfx {

struct FrameStats;

class SkyPass {
  public:
    SkyPass() = default;
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    // Builds the program; false with the reason in `error`.
    bool Build(std::string* error);
    void Draw(const glm::mat4& viewProj, bool orthographic, const Environment& env, FrameStats& stats);

  private:
    struct Uniforms {
        GLint inverseViewProj, orthographic, top, horizon, ground, lightDir, sunColor, sun;
    };
    GLuint program_ = 0, emptyVao_ = 0;
    Uniforms u_{};
};

}  // namespace tv::gfx
