/*
 * Turns a set of shading features into a linked GL program and keeps it until the ShadingPrograms
 * object dies. Mesh and Quad reduce the request to a canonical form, look it up by an integer key,
 * and on a miss join the sources, link them, read the uniform locations and fix the sampler units.
 * A failed build is not stored, so asking again compiles again. The returned pointers stay valid
 * as the maps grow, since unordered_map does not move its elements. A build ends with no program
 * in use, so bind the program after asking for it.
 */
#include "platform/render/ShadingPrograms.h"

namespace tv::gfx {

// The caller owns the returned shader; a failed one is deleted here and reported as 0. `error` may
// be null, and a log longer than the buffer is cut off.
GLuint CompileShader(GLenum type, const std::string& source, std::string* error) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint LinkProgram(const std::string& vs, const std::string& fs, std::string* error) {
    GLuint v = CompileShader(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = CompileShader(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader just marks it: GL frees it together with the program, so nobody
    // has to keep v and f.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("shaders do not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

namespace {

// Features that change nothing are folded away, so equal pictures share one program.
shaders::Shading Normalised(shaders::Shading s) {
    // Out-of-range values fall back to plain or no fog, which also keeps the bit fields in KeyOf
    // from overlapping.
    s.surface = s.surface < 0 || s.surface > 2 ? 0 : s.surface;
    s.fogMode = s.fogMode < 0 || s.fogMode > 3 ? 0 : s.fogMode;
    if (s.surface != 0) s.textured = false;  // water is untextured; ground always samples its detail
    if (!s.lit) s.shadowed = false;
    return s;
}

int KeyOf(const shaders::Shading& s) {
    // Surface takes bits 0 and 1, the flags 4, 8 and 16, and fog the bits from 5 up. Lit, shadowed
    // ground with linear fog is 2 + 8 + 16 + 32 = 58.
    return s.surface | (s.textured ? 4 : 0) | (s.lit ? 8 : 0) | (s.shadowed ? 16 : 0) | (s.fogMode << 5);
}

GLint Loc(GLuint p, const char* name) {
    return glGetUniformLocation(p, name);
}

}  // namespace

// The GL context must still be current here, and pointers handed out by Mesh and Quad end with the
// object.
ShadingPrograms::~ShadingPrograms() {
    for (auto& [key, p] : mesh_) glDeleteProgram(p.id);
    for (auto& [key, p] : quad_) glDeleteProgram(p.id);
}

MeshProgram* ShadingPrograms::Mesh(const shaders::Shading& shading, std::string* error) {
    const shaders::Shading s = Normalised(shading);
    const int key = KeyOf(s);
    if (auto it = mesh_.find(key); it != mesh_.end()) return &it->second;
    GLuint id =
        LinkProgram(shaders::kMeshVertex,
                    shaders::ShadingPrefix(s) + shaders::kFogFunction + shaders::kMeshFragment, error);
    if (!id) return nullptr;
    MeshProgram p;
    p.id = id;
    p.u = {Loc(id, "uViewProj"),    Loc(id, "uUvScale"),    Loc(id, "uLightDir"),
           Loc(id, "uLightColor"),  Loc(id, "uAmbientSky"), Loc(id, "uAmbientGround"),
           Loc(id, "uTexture"),     Loc(id, "uFogColor"),   Loc(id, "uFogParams"),
           Loc(id, "uCameraPos"),   Loc(id, "uSkyTop"),     Loc(id, "uSkyHorizon"),
           Loc(id, "uTime"),        Loc(id, "uShadowMap"),  Loc(id, "uShadowMatrix"),
           Loc(id, "uShadowParams")};
    // The shadow map has its own unit: a depth sampler must never share one with a colour sampler.
    glUseProgram(id);
    // Sampler units are program state, so setting them once is enough. In variants without the
    // sampler the location is -1, which glUniform1i ignores.
    glUniform1i(p.u.texture, 0);
    glUniform1i(p.u.shadowMap, 1);
    glUseProgram(0);
    return &mesh_.emplace(key, p).first->second;
}

QuadProgram* ShadingPrograms::Quad(int fogMode, std::string* error) {
    shaders::Shading s;
    s.fogMode = fogMode < 0 || fogMode > 3 ? 0 : fogMode;
    if (auto it = quad_.find(s.fogMode); it != quad_.end()) return &it->second;
    GLuint id =
        LinkProgram(shaders::kQuadVertex,
                    shaders::ShadingPrefix(s) + shaders::kFogFunction + shaders::kQuadFragment, error);
    if (!id) return nullptr;
    QuadProgram p;
    p.id = id;
    p.u = {Loc(id, "uViewProj"), Loc(id, "uTexture"), Loc(id, "uFogColor"), Loc(id, "uFogParams"),
           Loc(id, "uCameraPos")};
    glUseProgram(id);
    glUniform1i(p.u.texture, 0);
    glUseProgram(0);
    return &quad_.emplace(s.fogMode, p).first->second;
}

bool ShadingPrograms::BuildAll(int fogMode, std::string* error) {
    // Many of the 24 combinations fold together in Normalised: 12 mesh programs remain per fog
    // mode, so a scene with fog ends up with 24 plus 2 quad programs. With fogMode 0 the second
    // round just finds the first round's programs.
    for (int fog : {0, fogMode}) {
        if (!Quad(fog, error)) return false;
        for (int surface = 0; surface < 3; ++surface)
            for (int bits = 0; bits < 8; ++bits)
                if (!Mesh({surface, (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, fog}, error))
                    return false;
    }
    return true;
}

}  // namespace tv::gfx
