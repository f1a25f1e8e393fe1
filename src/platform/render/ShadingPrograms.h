#pragma once
// The renderer's mesh and quad programs, one per set of shading features, each compiled the
// first time it is asked for and kept (internal to platform/render; needs a current context).
//
//   ShadingPrograms programs;
//   MeshProgram* p = programs.Mesh({.surface = 2, .lit = true, .fogMode = 1}, &error);
//   glUseProgram(p->id); glUniform3fv(p->u.lightDir, ...);

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/render/Shaders.h"

namespace tv::gfx {

GLuint CompileShader(GLenum type, const std::string& source, std::string* error);
// 0 with the compiler's or linker's message in `error` when the sources are wrong.
GLuint LinkProgram(const std::string& vertex, const std::string& fragment, std::string* error);

struct MeshUniforms {
    GLint viewProj, uvScale, lightDir, lightColor, ambientSky, ambientGround, texture, fogColor, fogParams,
        cameraPos, skyTop, skyHorizon, time, shadowMap, shadowMatrix, shadowParams;
};
struct QuadUniforms {
    GLint viewProj, texture, fogColor, fogParams, cameraPos;
};

// `viewSerial` is the view whose uniforms the program holds, so each is set once per view.
struct MeshProgram {
    GLuint id = 0;
    MeshUniforms u{};
    uint32_t viewSerial = 0;
};
struct QuadProgram {
    GLuint id = 0;
    QuadUniforms u{};
    uint32_t viewSerial = 0;
};

class ShadingPrograms {
  public:
    ShadingPrograms() = default;
    ~ShadingPrograms();
    ShadingPrograms(const ShadingPrograms&) = delete;
    ShadingPrograms& operator=(const ShadingPrograms&) = delete;

    // Null when the program does not build, with the reason in `error`.
    MeshProgram* Mesh(const shaders::Shading& shading, std::string* error = nullptr);
    QuadProgram* Quad(int fogMode, std::string* error = nullptr);
    // Builds every mesh and quad program a scene with this fog can ask for, so none is built
    // in the middle of play; false with the reason when one does not build.
    bool BuildAll(int fogMode, std::string* error);
    size_t Count() const { return mesh_.size() + quad_.size(); }

  private:
    std::unordered_map<int, MeshProgram> mesh_;
    std::unordered_map<int, QuadProgram> quad_;
};

}  // namespace tv::gfx
