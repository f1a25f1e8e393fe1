/*
 * Draws shadow casters into a depth texture through the frame's view-projection matrix, batching
 * neighbours that share a mesh into instanced draws. Build must succeed before Draw, which sizes
 * the map, sets its own GL state and returns false when there is no map to draw into. Casters must
 * be in the same order as their instances in the buffer, starting at base. The framebuffer,
 * viewport and scissor setting are not restored, so the caller sets its own afterwards.
 */
#include "platform/render/ShadowPass.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShadingPrograms.h"

namespace tv::gfx {

void ShadowPass::ShadowMap::Resize(int texels) {
    if (texels == size) return;
    Release();
    size = texels;
    glGenTextures(1, &depth);
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, sampling returns the result of testing a reference depth against the
    // stored one, not the depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    GLenum none = GL_NONE;
    // The framebuffer has no colour attachment, so colour output and reading are turned off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warningf("Shadow map of {} texels cannot be drawn into; shadows are off", size);
        // Leaves fbo at 0, which Draw takes as no shadows.
        Release();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
void ShadowPass::ShadowMap::Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (depth) glDeleteTextures(1, &depth);
    fbo = depth = 0;
    size = 0;
}

ShadowPass::~ShadowPass() {
    map_.Release();
    glDeleteProgram(program_);
}

bool ShadowPass::Build(std::string* error) {
    // The mesh vertex shader places the copies; depth is all the pass writes.
    program_ = LinkProgram(shaders::kMeshVertex, shaders::ShadingPrefix({}) + shaders::kDepthFragment, error);
    if (!program_) return false;
    viewProjLoc_ = glGetUniformLocation(program_, "uViewProj");
    return true;
}

bool ShadowPass::Draw(int texels, const ShadowFrame& frame, const std::vector<MeshDraw>& casters,
                      const std::vector<GpuMesh>& meshes, GLuint instanceVbo, size_t base,
                      FrameStats& stats) {
    map_.Resize(texels);
    if (!map_.fbo) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, map_.fbo);
    glViewport(0, 0, map_.size, map_.size);
    // A clear obeys both the scissor and the depth mask, so both are set before it.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the light, by slope and by a constant, so lit surfaces do not
    // shadow themselves.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(program_);
    glUniformMatrix4fv(viewProjLoc_, 1, GL_FALSE, glm::value_ptr(frame.viewProj));
    size_t i = 0;
    while (i < casters.size()) {
        const MeshId mesh = casters[i].key.mesh;
        const bool twoSided = casters[i].key.flags & kDoubleSided;
        // Finds the end of the run: meshes A, A, B with base 10 draw two instances from 10, then
        // one from 12.
        size_t j = i + 1;
        while (j < casters.size() && casters[j].key.mesh == mesh &&
               bool(casters[j].key.flags & kDoubleSided) == twoSided)
            ++j;
        const GpuMesh& g = meshes[SlotOf(mesh)];
        if (twoSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            // Storing the far side of a one-sided mesh keeps its lit faces clear of their own
            // depth.
            glCullFace(GL_FRONT);
        }
        BindInstances(g, instanceVbo, base + i);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(j - i));
        ++stats.drawCalls;
        i = j;
    }
    glCullFace(GL_BACK);
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}

}  // namespace tv::gfx
