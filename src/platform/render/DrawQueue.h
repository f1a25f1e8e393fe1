#pragma once
// What the renderer keeps of each mesh and each queued draw, shared by its passes (internal to
// platform/render; needs a current context).

#include <GLES3/gl3.h>

#include <cstdint>
#include <tuple>

#include "platform/render/Mesh.h"
#include "platform/render/RenderTypes.h"

namespace tv::gfx {

// A handle is a slot number (from 1) and the slot's generation, which changes each time the
// slot is freed: a handle kept past its resource names nothing, even once the slot is reused.
constexpr uint32_t kSlotBits = 20;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
inline uint32_t SlotOf(uint32_t handle) {
    return (handle & kSlotMask) - 1;
}
inline uint32_t GenerationOf(uint32_t handle) {
    return handle >> kSlotBits;
}
inline uint32_t MakeHandle(uint32_t slot, uint32_t generation) {
    return (generation << kSlotBits) | (slot + 1);
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    Bounds bounds;
    glm::vec3 sphereCentre{0};
    float sphereRadius = 0;
    bool alive = false;
    bool primitive = false;  // found by its description
    uint32_t generation = 0;
};

struct GpuTexture {
    GLuint id = 0;
    bool alive = false;
    uint32_t generation = 0;
};

struct InstanceData {
    glm::mat4 model;
    glm::vec3 normal0, normal1, normal2;
    Rgba color;
};
static_assert(sizeof(InstanceData) == 29 * sizeof(float));

// What decides whether two draws can share one instanced call.
struct BatchKey {
    MeshId mesh = 0;
    TextureId texture = 0;
    uint16_t flags = 0;  // lit, fog, double-sided, blend, shadows, surface
    glm::vec2 uvScale{1};

    auto Tie() const { return std::tie(texture, flags, mesh, uvScale.x, uvScale.y); }
    bool operator<(const BatchKey& o) const { return Tie() < o.Tie(); }
    bool operator==(const BatchKey& o) const { return Tie() == o.Tie(); }
};

struct MeshDraw {
    BatchKey key;
    Material material;
    glm::mat4 model;
    float depth = 0;
};

constexpr uint16_t kLit = 1, kFog = 2, kDoubleSided = 4, kAdditive = 8, kAlpha = 16, kCastShadows = 32,
                   kWater = 64, kGround = 128;

inline void SetBlend(Blend b) {
    if (b == Blend::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    if (b == Blend::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Points the mesh's per-copy attributes at its copies, from `first` on in the instance buffer.
void BindInstances(const GpuMesh& g, GLuint instanceVbo, size_t first);

}  // namespace tv::gfx
