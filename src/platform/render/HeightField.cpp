/*
 * Builds seeded terrain: a grid of heights first, then meshes made from it. GenerateHeightField
 * fills the grid from FractalNoise, which layers ValueNoise, itself a blend of hashed lattice
 * values. MakeHeightFieldMesh turns the grid into triangles, flattens them and has
 * ColourTerrainFaces paint them, while MakeHorizonSkirt carries the ground on from the grid's
 * edge. They share a grid centred on the origin and a ramp scaled between the field's lowest and
 * highest points, which is what makes the skirt's colours match at the seam.
 */
#include "platform/render/HeightField.h"

#include <algorithm>
#include <cmath>

namespace tv::gfx {

namespace {

// A hand-rolled hash rather than <random>: terrain must come out identical for a seed on
// every machine and library, because levels and colliders are placed on it.
uint32_t Hash(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u;
    h ^= uint32_t(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= uint32_t(y) * 0xC2B2AE3Du;
    h *= 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x165667B1u;
    h ^= h >> 13;
    return h;
}

float Lattice(int32_t x, int32_t y, uint32_t seed) {
    // A float holds 24 bits exactly, so the result runs evenly from 0 to 1, both included.
    return float(Hash(x, y, seed) & 0xffffff) / float(0xffffff);
}

// The slope is zero at 0 and 1, so neighbouring noise cells meet without a crease.
float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float ValueNoise(float x, float y, uint32_t seed) {
    // Floor, not a plain cast, keeps negative coordinates continuous: x -0.25 falls in cell -1
    // with a fraction of 0.75.
    float fx = std::floor(x), fy = std::floor(y);
    int32_t ix = int32_t(fx), iy = int32_t(fy);
    float tx = Smooth(x - fx), ty = Smooth(y - fy);
    float a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    float c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float FractalNoise(float x, float y, uint32_t seed, int octaves, float persistence) {
    float sum = 0, amplitude = 1, total = 0, frequency = 1;
    for (int o = 0; o < std::max(octaves, 1); ++o) {
        // Each octave has its own seed; with a shared one, all octaves would read the same value
        // at the origin, where doubling the frequency changes nothing.
        sum += ValueNoise(x * frequency, y * frequency, seed + uint32_t(o) * 1013u) * amplitude;
        total += amplitude;
        amplitude *= persistence;
        frequency *= 2.0f;
    }
    // Dividing by the summed weights keeps the result in the noise's own range: four octaves at
    // persistence 0.5 weigh 1.875 together.
    return sum / total;
}

float HeightField::Sample(float x, float z) const {
    if (cells <= 0 || heights.empty()) return 0.0f;
    float step = size / float(cells);
    float gx = std::clamp((x + size * 0.5f) / step, 0.0f, float(cells));
    float gz = std::clamp((z + size * 0.5f) / step, 0.0f, float(cells));
    // The far edge belongs to the last cell: with 64 cells, gx 64 gives ix 63 and tx 1, so ix + 1
    // stays on the grid.
    int ix = std::min(int(gx), cells - 1), iz = std::min(int(gz), cells - 1);
    float tx = gx - float(ix), tz = gz - float(iz);
    // Same split as the mesh (p00-p11 diagonal), so the sample lies on the drawn triangle.
    float h00 = At(ix, iz), h10 = At(ix + 1, iz), h01 = At(ix, iz + 1), h11 = At(ix + 1, iz + 1);
    if (tz >= tx) return h00 + (h11 - h01) * tx + (h01 - h00) * tz;
    return h00 + (h10 - h00) * tx + (h11 - h10) * tz;
}

float HeightField::MinHeight() const {
    return heights.empty() ? 0.0f : *std::min_element(heights.begin(), heights.end());
}

float HeightField::MaxHeight() const {
    return heights.empty() ? 0.0f : *std::max_element(heights.begin(), heights.end());
}

HeightField GenerateHeightField(const HeightFieldDesc& d) {
    HeightField f;
    f.cells = std::max(d.cells, 1);
    f.size = d.size;
    const int n = f.cells + 1;
    f.heights.resize(size_t(n) * size_t(n));
    const float step = d.size / float(f.cells);
    for (int iz = 0; iz < n; ++iz) {
        for (int ix = 0; ix < n; ++ix) {
            float u = float(ix) / float(f.cells), v = float(iz) / float(f.cells);
            float h = FractalNoise(u * d.frequency, v * d.frequency, d.seed, d.octaves, d.persistence);
            if (d.flatRadius > 0) {
                float x = float(ix) * step - d.size * 0.5f, z = float(iz) * step - d.size * 0.5f;
                float r = std::sqrt(x * x + z * z);
                // Blend to the centre's level over another radius so the field has no cliff.
                float t = std::clamp((r - d.flatRadius) / d.flatRadius, 0.0f, 1.0f);
                // With a flatRadius of 100, t is 0 out to 100 m, 0.5 at 150 m and 1 from 200 m,
                // where the noise is left as it was.
                h = d.flatLevel + (h - d.flatLevel) * Smooth(t);
            }
            f.heights[size_t(iz) * size_t(n) + size_t(ix)] = d.baseHeight + h * d.height;
        }
    }
    return f;
}

std::vector<ColorStop> DefaultTerrainRamp() {
    return {{0.00f, Hex(0x4f8f3a)}, {0.35f, Hex(0x6aa84f)}, {0.55f, Hex(0x8fae5a)},
            {0.70f, Hex(0x9a8666)}, {0.85f, Hex(0x8a8a8a)}, {0.95f, Hex(0xf2f4f7)}};
}

// Stops must be in rising order, as the first one at or above t ends the search. On the default
// ramp, t 0.45 lies halfway between the stops at 0.35 and 0.55. Outside the stops the end colours
// hold, and an empty ramp gives white.
Rgba RampColor(const std::vector<ColorStop>& ramp, float t) {
    if (ramp.empty()) return Rgba(1.0f);
    if (t <= ramp.front().height01) return ramp.front().color;
    for (size_t i = 1; i < ramp.size(); ++i) {
        if (t <= ramp[i].height01) {
            float span = ramp[i].height01 - ramp[i - 1].height01;
            float k = span > 0 ? (t - ramp[i - 1].height01) / span : 1.0f;
            return ramp[i - 1].color + (ramp[i].color - ramp[i - 1].color) * k;
        }
    }
    return ramp.back().color;
}

void ColourTerrainFaces(MeshData& flat, const HeightField& f, const std::vector<ColorStop>& ramp) {
    // The lower limit on range avoids dividing by zero on a level field, whose faces then take the
    // ramp's first colour.
    const float lo = f.MinHeight(), range = std::max(f.MaxHeight() - lo, 1e-3f);
    for (size_t t = 0; t + 2 < flat.vertices.size(); t += 3) {
        Vertex* v = &flat.vertices[t];
        float y = (v[0].position.y + v[1].position.y + v[2].position.y) / 3.0f;
        Rgba c = RampColor(ramp, (y - lo) / range);
        // Steep faces turn to rock, and a little per-face jitter breaks up flat areas.
        float steep = std::clamp((0.85f - v[0].normal.y) * 2.5f, 0.0f, 0.6f);
        c = c + (Hex(0x857a6a) - c) * steep;
        // The factor runs from 0.94 to 1.02 and depends only on position, so a face keeps its tint
        // whenever the mesh is rebuilt.
        float jitter = 0.94f + 0.08f * ValueNoise(v[0].position.x * 0.37f, v[0].position.z * 0.37f, 77u);
        c = Rgba(glm::vec3(c) * jitter, 1.0f);
        v[0].color = v[1].color = v[2].color = c;
    }
}

MeshData MakeHeightFieldMesh(const HeightField& f, const std::vector<ColorStop>& rampIn) {
    const std::vector<ColorStop> ramp = rampIn.empty() ? DefaultTerrainRamp() : rampIn;
    MeshData smooth;
    const int n = f.cells + 1;
    const float step = f.size / float(f.cells);
    for (int iz = 0; iz < n; ++iz) {
        for (int ix = 0; ix < n; ++ix) {
            glm::vec3 p(float(ix) * step - f.size * 0.5f, f.At(ix, iz), float(iz) * step - f.size * 0.5f);
            smooth.vertices.push_back(Vertex{p, {0, 1, 0}, Rgba(1), {float(ix), float(iz)}});
        }
    }
    const uint32_t row = uint32_t(n);
    for (int iz = 0; iz < f.cells; ++iz) {
        for (int ix = 0; ix < f.cells; ++ix) {
            uint32_t p00 = uint32_t(iz) * row + uint32_t(ix), p10 = p00 + 1, p01 = p00 + row, p11 = p01 + 1;
            // Both triangles face up and share the p00-p11 diagonal. Sample assumes this split, so
            // changing it here alone would put sampled heights off the drawn surface.
            smooth.indices.insert(smooth.indices.end(), {p00, p01, p11, p00, p11, p10});
        }
    }
    // Flattening comes first because the colouring takes the vertices three at a time, one face
    // after another.
    MeshData flat = Flatten(smooth);
    ColourTerrainFaces(flat, f, ramp);
    return flat;
}

MeshData MakeHorizonSkirt(const HeightField& f, const std::vector<ColorStop>& rampIn, float reach) {
    const std::vector<ColorStop> ramp = rampIn.empty() ? DefaultTerrainRamp() : rampIn;
    MeshData m;
    if (f.cells <= 0 || f.heights.empty()) return m;
    // The edge's grid points once around, corner to corner.
    std::vector<glm::ivec2> edge;
    // Each side leaves its end corner to the next side, so no point repeats: 2 cells a side give 8
    // points.
    for (int i = 0; i < f.cells; ++i) edge.emplace_back(i, 0);
    for (int i = 0; i < f.cells; ++i) edge.emplace_back(f.cells, i);
    for (int i = f.cells; i > 0; --i) edge.emplace_back(i, f.cells);
    for (int i = f.cells; i > 0; --i) edge.emplace_back(0, i);
    float level = f.At(0, 0);
    for (glm::ivec2 e : edge) level = std::min(level, f.At(e.x, e.y));
    const float lo = f.MinHeight(), range = std::max(f.MaxHeight() - lo, 1e-3f);
    const float step = f.size / float(f.cells), half = f.size * 0.5f;
    const Rgba far = RampColor(ramp, (level - lo) / range);
    // Distances outwards from the edge. For size 512 and reach 40000 they are 0, 128 and 39744,
    // which puts the outer ring 40000 from the centre at the middle of a side and further at the
    // corners.
    const float rings[3] = {0.0f, f.size * 0.25f, std::max(reach - half, f.size)};
    for (glm::ivec2 e : edge) {
        glm::vec3 p(float(e.x) * step - half, f.At(e.x, e.y), float(e.y) * step - half);
        glm::vec3 out = glm::normalize(glm::vec3(p.x, 0, p.z));
        Rgba own = RampColor(ramp, (p.y - lo) / range);
        for (int r = 0; r < 3; ++r) {
            glm::vec3 q = p + out * rings[r];
            if (r > 0) q.y = level;
            m.vertices.push_back(Vertex{q, {0, 1, 0}, r == 0 ? own : far, {q.x, q.z}});
        }
    }
    const uint32_t n = uint32_t(edge.size());
    auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
        glm::vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
        if (glm::cross(pb - pa, pc - pa).y < 0) std::swap(b, c);  // face up, as the field's own faces do
        m.indices.insert(m.indices.end(), {a, b, c});
    };
    for (uint32_t i = 0; i < n; ++i) {
        // The last edge point joins back to the first, closing the ring. Every edge point owns
        // three vertices in a row, hence i * 3 + r.
        uint32_t j = (i + 1) % n;
        for (uint32_t r = 0; r < 2; ++r) {
            add(i * 3 + r, j * 3 + r, j * 3 + r + 1);
            add(i * 3 + r, j * 3 + r + 1, i * 3 + r + 1);
        }
    }
    return m;
}

}  // namespace tv::gfx
