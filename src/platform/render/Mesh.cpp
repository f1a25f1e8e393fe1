/*
 * Builds the basic solids as indexed triangle lists and offers the operations that combine them:
 * bounds, painting, appending under a transform and flattening. BuildMesh picks a builder from a
 * description and flattens the result if asked. The builders centre their shape on the origin,
 * give vertices outward normals and wind triangles counter-clockwise seen from outside. Flatten
 * derives its normals from that winding, so a builder that broke it would get faces lit from the
 * wrong side. Vertices are repeated wherever a normal or texture coordinate has to change
 * abruptly.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace tv::gfx {

namespace {

constexpr float kTau = glm::two_pi<float>();

uint32_t AddVertex(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.vertices.push_back(Vertex{p, n, Rgba(1.0f), uv});
    return uint32_t(m.vertices.size() - 1);
}

void AddTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A side of revolution (cylinder, cone) between a lower and an upper ring.
void AddCap(MeshData& m, float y, float radius, int segments, bool up) {
    // A fan around a centre vertex. The cap has its own ring because its normals differ from the
    // side's, and its texture coordinates are a flat disc, so the ring can close on its first
    // vertex.
    const glm::vec3 n(0, up ? 1.0f : -1.0f, 0);
    uint32_t centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    uint32_t first = uint32_t(m.vertices.size());
    for (int i = 0; i < segments; ++i) {
        float a = kTau * float(i) / float(segments);
        glm::vec2 c(std::cos(a), std::sin(a));
        AddVertex(m, {radius * c.x, y, radius * c.y}, n, c * 0.5f + 0.5f);
    }
    for (int i = 0; i < segments; ++i) {
        uint32_t p0 = first + uint32_t(i), p1 = first + uint32_t((i + 1) % segments);
        // Growing angles run from +x towards +z, which is clockwise seen from above, so the upper
        // cap needs the reversed order.
        if (up)
            AddTriangle(m, centre, p1, p0);
        else
            AddTriangle(m, centre, p0, p1);
    }
}

}  // namespace

Bounds MeshData::ComputeBounds() const {
    // A mesh without vertices yields default Bounds, since there is no first position to start
    // from.
    if (vertices.empty()) return {};
    Bounds b{vertices[0].position, vertices[0].position};
    for (const Vertex& v : vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

void MeshData::Paint(Rgba color) {
    for (Vertex& v : vertices) v.color = color;
}

void MeshData::Append(const MeshData& other, const glm::mat4& transform) {
    // Taken before vertices are added, because it shifts the incoming indices: after a 24-vertex
    // box, index 3 becomes 27. `other` must be a different mesh, as growing this one would disturb
    // the loop over it.
    const uint32_t base = uint32_t(vertices.size());
    // The inverse transpose keeps normals perpendicular under uneven scaling: doubling x turns the
    // direction (1, 1, 0) into (0.5, 1, 0) before normalising. The transform must therefore be
    // invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (Vertex v : other.vertices) {
        v.position = glm::vec3(transform * glm::vec4(v.position, 1.0f));
        v.normal = glm::normalize(normalMatrix * v.normal);
        vertices.push_back(v);
    }
    for (uint32_t i : other.indices) indices.push_back(base + i);
}

MeshData Flatten(const MeshData& mesh) {
    MeshData out;
    out.vertices.reserve(mesh.indices.size());
    out.indices.reserve(mesh.indices.size());
    // Vertices are copied per triangle and no longer shared, so the result has as many vertices as
    // indices. One or two leftover indices at the end are dropped.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        Vertex a = mesh.vertices[mesh.indices[t]];
        Vertex b = mesh.vertices[mesh.indices[t + 1]];
        Vertex c = mesh.vertices[mesh.indices[t + 2]];
        // The cross product points to the side from which a, b, c run counter-clockwise.
        glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        float len = glm::length(n);
        // A degenerate triangle keeps its smooth normal rather than a NaN.
        n = len > 1e-12f ? n / len : glm::normalize(a.normal);
        a.normal = b.normal = c.normal = n;
        for (const Vertex& v : {a, b, c}) {
            out.indices.push_back(uint32_t(out.vertices.size()));
            out.vertices.push_back(v);
        }
    }
    return out;
}

MeshData MakeBox(glm::vec3 size) {
    struct Face {
        // The order of u and v matters: the corners below go round counter-clockwise in that
        // frame, so u × v = n makes the face point outwards.
        glm::vec3 n, u, v;  // u × v = n
    };
    static const Face faces[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    const glm::vec3 h = size * 0.5f;
    MeshData m;
    for (const Face& f : faces) {
        uint32_t base = uint32_t(m.vertices.size());
        const glm::vec2 corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (glm::vec2 c : corners) {
            // For size (2, 4, 6), h is (1, 2, 3); on the +x face the corner (-1, 1) gives (1, -1,
            // 1) * h = (1, -2, 3). Four vertices per face, 24 in total, keep the edges hard.
            glm::vec3 p = (f.n + f.u * c.x + f.v * c.y) * h;
            AddVertex(m, p, f.n, c * 0.5f + 0.5f);
        }
        AddTriangle(m, base, base + 1, base + 2);
        AddTriangle(m, base, base + 2, base + 3);
    }
    return m;
}

MeshData MakeCylinder(float radius, float height, int segments) {
    // Fewer than three segments would enclose no volume.
    segments = std::max(segments, 3);
    MeshData m;
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    // One column more than there are segments: the last repeats the first position with u = 1.
    // Sharing the first column would squeeze the whole texture backwards into the last segment.
    for (int i = 0; i <= segments; ++i) {
        float a = kTau * float(i) / float(segments);
        glm::vec3 n(std::cos(a), 0, std::sin(a));
        float u = float(i) / float(segments);
        AddVertex(m, {radius * n.x, y0, radius * n.z}, n, {u, 0});
        AddVertex(m, {radius * n.x, y1, radius * n.z}, n, {u, 1});
    }
    for (int i = 0; i < segments; ++i) {
        // Bottom and top vertices alternate, so segment 2 uses 4 and 5 on its near side and 6 and
        // 7 on its far side.
        uint32_t b0 = uint32_t(2 * i), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        AddTriangle(m, b0, t0, t1);
        AddTriangle(m, b0, t1, b1);
    }
    AddCap(m, y1, radius, segments, true);
    AddCap(m, y0, radius, segments, false);
    return m;
}

MeshData MakeCone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    for (int i = 0; i <= segments; ++i) {
        float a = kTau * float(i) / float(segments);
        // Perpendicular to the slanted side: radius 3 and height 4 give (4, 3) / 5 in the outward
        // and up directions, at right angles to the slope (-3, 4).
        glm::vec3 n = glm::normalize(glm::vec3(std::cos(a) * height, radius, std::sin(a) * height));
        AddVertex(m, {radius * std::cos(a), y0, radius * std::sin(a)}, n, {float(i) / float(segments), 0});
    }
    for (int i = 0; i < segments; ++i) {
        // The tip is repeated per segment so each carries the normal of its slice.
        float a = kTau * (float(i) + 0.5f) / float(segments);
        glm::vec3 n = glm::normalize(glm::vec3(std::cos(a) * height, radius, std::sin(a) * height));
        uint32_t tip = AddVertex(m, {0, y1, 0}, n, {(float(i) + 0.5f) / float(segments), 1});
        // The base ring was added first and fills indices 0 to segments, so i and i + 1 address it
        // directly.
        AddTriangle(m, uint32_t(i), tip, uint32_t(i + 1));
    }
    AddCap(m, y0, radius, segments, false);
    return m;
}

MeshData MakeSphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    MeshData m;
    for (int j = 0; j <= rings; ++j) {
        float theta = glm::pi<float>() * float(j) / float(rings);
        for (int i = 0; i <= segments; ++i) {
            float phi = kTau * float(i) / float(segments);
            // theta runs from the top pole to the bottom one and phi goes round the y axis. The
            // unit normal times the radius is also the position.
            glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            AddVertex(m, n * radius, n, {float(i) / float(segments), 1.0f - float(j) / float(rings)});
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < segments; ++i) {
            uint32_t t0 = uint32_t(j) * row + uint32_t(i), t1 = t0 + 1;
            uint32_t b0 = t0 + row, b1 = b0 + 1;
            // At each pole one of the two triangles has no area and is left out, so 16 segments
            // and 8 rings give 16 * 7 * 2 = 224 triangles.
            if (j != 0) AddTriangle(m, b0, t0, t1);  // the top row meets in one point
            if (j != rings - 1) AddTriangle(m, b0, t1, b1);
        }
    }
    return m;
}

MeshData MakeTorus(float radius, float tube, int segments, int sides) {
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    MeshData m;
    // Both directions repeat their first vertices at the end, because the texture has a seam round
    // the ring and another round the tube.
    for (int i = 0; i <= segments; ++i) {
        float phi = kTau * float(i) / float(segments);
        glm::vec3 out(std::cos(phi), 0, std::sin(phi));
        for (int j = 0; j <= sides; ++j) {
            float theta = kTau * float(j) / float(sides);
            // The normal points away from the centre line of the tube; scaled by the tube radius
            // and added to a point on that line, it gives the position.
            glm::vec3 n = out * std::cos(theta) + glm::vec3(0, std::sin(theta), 0);
            AddVertex(m, out * radius + n * tube, n, {float(i) / float(segments), float(j) / float(sides)});
        }
    }
    const uint32_t row = uint32_t(sides + 1);
    for (int i = 0; i < segments; ++i) {
        for (int j = 0; j < sides; ++j) {
            uint32_t a = uint32_t(i) * row + uint32_t(j);
            uint32_t b = a + 1, c = a + row + 1, d = a + row;
            AddTriangle(m, a, b, c);
            AddTriangle(m, a, c, d);
        }
    }
    return m;
}

MeshData MakePlane(glm::vec2 size, int cells) {
    cells = std::max(cells, 1);
    MeshData m;
    for (int iz = 0; iz <= cells; ++iz) {
        for (int ix = 0; ix <= cells; ++ix) {
            glm::vec2 f(float(ix) / float(cells), float(iz) / float(cells));
            AddVertex(m, {(f.x - 0.5f) * size.x, 0, (f.y - 0.5f) * size.y}, {0, 1, 0}, f);
        }
    }
    const uint32_t row = uint32_t(cells + 1);
    for (int iz = 0; iz < cells; ++iz) {
        for (int ix = 0; ix < cells; ++ix) {
            uint32_t p00 = uint32_t(iz) * row + uint32_t(ix), p10 = p00 + 1;
            uint32_t p01 = p00 + row, p11 = p01 + 1;
            // The same diagonal and upward winding as the height-field mesh.
            AddTriangle(m, p00, p01, p11);
            AddTriangle(m, p00, p11, p10);
        }
    }
    return m;
}

// ParsePrimitive compares against these names, so changing one also changes what it accepts. A new
// primitive needs a case here, one in BuildMesh and an entry in ParsePrimitive's list.
const char* ToString(Primitive p) {
    switch (p) {
        case Primitive::Box:
            return "box";
        case Primitive::Cylinder:
            return "cylinder";
        case Primitive::Cone:
            return "cone";
        case Primitive::Sphere:
            return "sphere";
        case Primitive::Torus:
            return "torus";
        case Primitive::Plane:
            return "plane";
    }
    return "?";
}

bool ParsePrimitive(const std::string& name, Primitive& out) {
    for (Primitive p : {Primitive::Box, Primitive::Cylinder, Primitive::Cone, Primitive::Sphere,
                        Primitive::Torus, Primitive::Plane}) {
        if (name == ToString(p)) {
            out = p;
            return true;
        }
    }
    // An unknown name leaves `out` as it was; the comparison is exact, including case.
    return false;
}

MeshData BuildMesh(const MeshDesc& d) {
    MeshData m;
    switch (d.primitive) {
        case Primitive::Box:
            m = MakeBox(d.size);
            break;
        case Primitive::Cylinder:
            m = MakeCylinder(d.radius, d.height, d.segments);
            break;
        case Primitive::Cone:
            m = MakeCone(d.radius, d.height, d.segments);
            break;
        case Primitive::Sphere:
            m = MakeSphere(d.radius, d.segments, d.rings);
            break;
        case Primitive::Torus:
            // The torus takes its number of sides round the tube from d.rings.
            m = MakeTorus(d.radius, d.tube, d.segments, d.rings);
            break;
        case Primitive::Plane:
            // Here d.rings is the number of cells per side, and size.y is ignored.
            m = MakePlane({d.size.x, d.size.z}, d.rings);
            break;
    }
    // A box and a plane are already faceted; flattening them only multiplies vertices.
    bool alreadyFlat = d.primitive == Primitive::Box || d.primitive == Primitive::Plane;
    // A flattened box would have 36 vertices instead of 24 and look the same.
    return d.flat && !alreadyFlat ? Flatten(m) : m;
}

}  // namespace tv::gfx
