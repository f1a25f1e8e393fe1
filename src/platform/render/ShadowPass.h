#pragma once
// The sun's depth map and the pass that fills it (internal to platform/render; needs a current
// context). Casters' copies sit in the instance buffer from `base` on, sorted by mesh; closed
// meshes draw their back faces, which keeps lit faces clear of self-shadowing speckle.

#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "platform/render/DrawQueue.h"

namespace tv::gfx {

struct FrameStats;

class ShadowPass {
  public:
    ShadowPass() = default;
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    // Builds the depth program; false with the reason in `error`.
    bool Build(std::string* error);
    // Draws the casters' depth into a map of `texels` a side; false when no map of that size
    // can be drawn into (shadows are then off, with one warning).
    bool Draw(int texels, const ShadowFrame& frame, const std::vector<MeshDraw>& casters,
              const std::vector<GpuMesh>& meshes, GLuint instanceVbo, size_t base, FrameStats& stats);
    GLuint DepthTexture() const { return map_.depth; }
    int Size() const { return map_.size; }

  private:
    // A depth texture compared on lookup, filtered over 2x2 texels.
    struct ShadowMap {
        GLuint fbo = 0, depth = 0;
        int size = 0;

        void Resize(int texels);
        void Release();
    };

    ShadowMap map_;
    GLuint program_ = 0;
    GLint viewProjLoc_ = -1;
};

}  // namespace tv::gfx
