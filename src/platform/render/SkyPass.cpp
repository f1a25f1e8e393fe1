/*
 * Colours the pixels still at the far depth with a sky gradient and, if asked, a sun glow. Build
 * has to succeed before Draw, which uploads all its uniforms on each call. Blending, culling and
 * depth writes are off when Draw returns, so a later pass must set what it needs.
 */
#include "platform/render/SkyPass.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Renderer.h"
#include "platform/render/ShadingPrograms.h"

namespace tv::gfx {

SkyPass::~SkyPass() {
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &emptyVao_);
}

bool SkyPass::Build(std::string* error) {
    program_ = LinkProgram(shaders::kSkyVertex, shaders::kSkyFragment, error);
    if (!program_) return false;
    auto loc = [this](const char* n) { return glGetUniformLocation(program_, n); };
    u_ = {loc("uInverseViewProj"), loc("uOrthographic"), loc("uTop"),      loc("uHorizon"),
          loc("uGround"),          loc("uLightDir"),     loc("uSunColor"), loc("uSun")};
    // The vertex shader works from gl_VertexID alone; an empty vertex array keeps the attributes
    // of the last mesh out of this draw.
    glGenVertexArrays(1, &emptyVao_);
    return true;
}

void SkyPass::Draw(const glm::mat4& viewProj, bool orthographic, const Environment& env, FrameStats& stats) {
    glUseProgram(program_);
    glm::mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(u_.inverseViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform1i(u_.orthographic, orthographic ? 1 : 0);
    glUniform3fv(u_.top, 1, glm::value_ptr(glm::vec3(env.skyTop)));
    glUniform3fv(u_.horizon, 1, glm::value_ptr(glm::vec3(env.skyHorizon)));
    glUniform3fv(u_.ground, 1, glm::value_ptr(glm::vec3(env.skyGround)));
    glUniform3fv(u_.lightDir, 1, glm::value_ptr(env.lightDirection));
    glUniform3fv(u_.sunColor, 1, glm::value_ptr(glm::vec3(env.lightColor)));
    glUniform1i(u_.sun, env.sunDisc ? 1 : 0);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // The triangle lies at depth 1, equal to a buffer cleared to 1, so a strict less-than test
    // would reject it.
    glDepthFunc(GL_LEQUAL);
    glBindVertexArray(emptyVao_);
    // Vertices 0, 1 and 2 land on (-1, -1), (3, -1) and (-1, 3), which covers the whole view
    // without a diagonal seam.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

}  // namespace tv::gfx
