#pragma once
// Meshes on the CPU side and the low-poly primitives the models are built from. The
// generators make shared-vertex (smooth) meshes; Flatten() gives each triangle its own
// vertices and face normal, which is what makes low-poly shapes read well.
//
// Winding: seen from outside, cross(b - a, c - a) points out of the surface.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/RenderTypes.h"

namespace tv::gfx {

struct Vertex {
    glm::vec3 position{0};
    glm::vec3 normal{0, 1, 0};
    Rgba color{1};
    glm::vec2 uv{0};
};

struct Bounds {
    glm::vec3 min{0}, max{0};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles

    size_t TriangleCount() const { return indices.size() / 3; }
    Bounds ComputeBounds() const;
    // Every vertex takes this colour (material colour still multiplies it).
    void Paint(Rgba color);
    // Appends another mesh moved by `transform` (normals follow).
    void Append(const MeshData& other, const glm::mat4& transform = glm::mat4(1.0f));
};

// Each triangle gets its own three vertices carrying the face normal.
MeshData Flatten(const MeshData& mesh);

// All primitives are centred on the origin unless said otherwise; y is up.
MeshData MakeBox(glm::vec3 size);
// Axis along y, from -height/2 to +height/2, capped both ends.
MeshData MakeCylinder(float radius, float height, int segments);
// Axis along y: base at -height/2, tip at +height/2.
MeshData MakeCone(float radius, float height, int segments);
// segments around y, rings from pole to pole.
MeshData MakeSphere(float radius, int segments, int rings);
// Ring in the xz plane: `radius` to the tube centre, `tube` the tube radius.
MeshData MakeTorus(float radius, float tube, int segments, int sides);
// Flat plane in xz facing +y, size.x by size.y, split into cells × cells quads.
MeshData MakePlane(glm::vec2 size, int cells);

// The mesh primitives by name, as model files write them.
enum class Primitive : uint8_t { Box, Cylinder, Cone, Sphere, Torus, Plane };
const char* ToString(Primitive p);
bool ParsePrimitive(const std::string& name, Primitive& out);

// A primitive with its parameters (meaning depends on the primitive; see the Make* above).
struct MeshDesc {
    Primitive primitive = Primitive::Box;
    glm::vec3 size{1};    // box: size; plane: x and z; others ignore it
    float radius = 0.5f;  // cylinder, cone, sphere, torus
    float height = 1.0f;  // cylinder, cone
    float tube = 0.15f;   // torus
    int segments = 12;    // around the axis
    int rings = 8;        // sphere rings, torus tube sides, plane cells
    bool flat = true;     // faceted shading
};

MeshData BuildMesh(const MeshDesc& desc);

}  // namespace tv::gfx
