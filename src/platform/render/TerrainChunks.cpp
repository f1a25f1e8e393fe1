/*
 * Cuts a square height field into chunks and builds a mesh for one chunk at a chosen level of
 * detail. CutTerrain measures each chunk once, giving its cell range, bounds and skirt depth;
 * DetailFor then picks a level from the eye's distance to those bounds, and MakeTerrainChunkMesh
 * builds that level from the same field. Level n samples every 2^n-th grid line, so neighbours at
 * different levels can part along their shared edge, and the skirts hang down to cover the slits.
 */
#include "platform/render/TerrainChunks.h"

#include <algorithm>
#include <cmath>

namespace tv::gfx {

namespace {

// The grid lines a level samples from `first` over `cells` cells: every `stride`-th, and
// always the last one, so neighbouring chunks meet on the same line.
std::vector<int> Samples(int first, int cells, int stride) {
    std::vector<int> at;
    for (int i = 0; i < cells; i += stride) at.push_back(first + i);
    at.push_back(first + cells);
    return at;
}

// How far the finest grid points along a chunk edge stray from the coarsest level's straight
// line between its own points: the widest slit two levels can leave there.
float EdgeStray(const HeightField& f, glm::ivec2 from, glm::ivec2 dir, int cells) {
    const int stride = 1 << (TerrainChunks::kLevels - 1);
    auto h = [&](int i) { return f.At(from.x + dir.x * i, from.y + dir.y * i); };
    float most = 0;
    for (int a = 0; a < cells; a += stride) {
        // The last stretch is shorter when the stride does not divide the cells, just as in
        // Samples.
        const int b = std::min(a + stride, cells);
        for (int i = a + 1; i < b; ++i) {
            // Height of the straight line at point i: from 0 to 4 over four cells, the point one
            // cell in is expected at 1, and a height of 3 there strays by 2.
            float line = h(a) + (h(b) - h(a)) * float(i - a) / float(b - a);
            most = std::max(most, std::abs(h(i) - line));
        }
    }
    return most;
}

}  // namespace

// A field with no cells or heights gives no chunks. The chunks hold measurements only, so they
// must be cut again if the heights change.
TerrainChunks CutTerrain(const HeightField& f) {
    TerrainChunks out;
    if (f.cells <= 0 || f.heights.empty()) return out;
    out.step = f.size / float(f.cells);
    const float half = f.size * 0.5f;
    for (int z0 = 0; z0 < f.cells; z0 += TerrainChunks::kChunkCells) {
        for (int x0 = 0; x0 < f.cells; x0 += TerrainChunks::kChunkCells) {
            TerrainChunk c;
            c.x0 = x0;
            c.z0 = z0;
            // The last column and row of chunks take whatever cells remain.
            c.cellsX = std::min(TerrainChunks::kChunkCells, f.cells - x0);
            c.cellsZ = std::min(TerrainChunks::kChunkCells, f.cells - z0);
            float lo = f.At(x0, z0), hi = lo;
            // Inclusive, as n cells have n + 1 grid points; border points belong to both
            // neighbours.
            for (int iz = z0; iz <= z0 + c.cellsZ; ++iz)
                for (int ix = x0; ix <= x0 + c.cellsX; ++ix) {
                    lo = std::min(lo, f.At(ix, iz));
                    hi = std::max(hi, f.At(ix, iz));
                }
            float stray = std::max({EdgeStray(f, {x0, z0}, {1, 0}, c.cellsX),
                                    EdgeStray(f, {x0, z0 + c.cellsZ}, {1, 0}, c.cellsX),
                                    EdgeStray(f, {x0, z0}, {0, 1}, c.cellsZ),
                                    EdgeStray(f, {x0 + c.cellsX, z0}, {0, 1}, c.cellsZ)});
            // Either side of a slit may be the higher one, and each hangs its own skirt.
            c.skirt = 2.0f * stray + 0.5f;
            // The field is centred on the origin, hence the half. The floor is lowered by the
            // skirt, or the box would not hold all of the chunk's mesh.
            c.bounds.min = {float(x0) * out.step - half, lo - c.skirt, float(z0) * out.step - half};
            c.bounds.max = {float(x0 + c.cellsX) * out.step - half, hi,
                            float(z0 + c.cellsZ) * out.step - half};
            out.chunks.push_back(c);
        }
    }
    return out;
}

// Distance runs to the nearest point of the box, so an eye inside it has distance 0. A higher
// level is coarser, and `finest` is the lowest number that may be returned.
int TerrainChunks::DetailFor(const TerrainChunk& c, glm::vec3 eye, int finest) const {
    const glm::vec3 nearest = glm::clamp(eye, c.bounds.min, c.bounds.max);
    const float d = glm::length(eye - nearest);
    int level = 0;
    // The reach doubles with each level: with a first reach of 100, distance 90 gives level 0, 150
    // gives 1 and 350 gives 2, if there are that many levels.
    for (float reach = kFineCells * step; level < kLevels - 1 && d > reach; reach *= 2.0f) ++level;
    return std::clamp(std::max(level, finest), 0, kLevels - 1);
}

// `c` must have been cut from this same field, since its cell range is used to index the heights.
MeshData MakeTerrainChunkMesh(const HeightField& f, const std::vector<ColorStop>& rampIn,
                              const TerrainChunk& c, int level) {
    const std::vector<ColorStop> ramp = rampIn.empty() ? DefaultTerrainRamp() : rampIn;
    const int stride = 1 << std::clamp(level, 0, TerrainChunks::kLevels - 1);
    const std::vector<int> xs = Samples(c.x0, c.cellsX, stride), zs = Samples(c.z0, c.cellsZ, stride);
    const float step = f.size / float(f.cells), half = f.size * 0.5f;
    auto point = [&](int ix, int iz) {
        return glm::vec3(float(ix) * step - half, f.At(ix, iz), float(iz) * step - half);
    };
    MeshData grid;
    for (int iz : zs)
        for (int ix : xs)
            grid.vertices.push_back(Vertex{point(ix, iz), {0, 1, 0}, Rgba(1), {float(ix), float(iz)}});
    const uint32_t row = uint32_t(xs.size());
    for (uint32_t iz = 0; iz + 1 < zs.size(); ++iz) {
        for (uint32_t ix = 0; ix + 1 < row; ++ix) {
            // The same diagonal as the whole field's mesh and HeightField::Sample.
            uint32_t p00 = iz * row + ix, p10 = p00 + 1, p01 = p00 + row, p11 = p01 + 1;
            // Both triangles wind so that their cross product points up.
            grid.indices.insert(grid.indices.end(), {p00, p01, p11, p00, p11, p10});
        }
    }
    // Comes before the skirts are added, so those keep the colours and upward normals given to
    // them below.
    MeshData mesh = Flatten(grid);
    ColourTerrainFaces(mesh, f, ramp);

    // Skirts: each edge segment drops `skirt` metres, faced both ways.
    const float lo = f.MinHeight(), range = std::max(f.MaxHeight() - lo, 1e-3f);
    // Coloured by the height at the middle of the edge and slightly darkened. `base` is read
    // before the four corners are added, so the indices point at them.
    auto hang = [&](glm::ivec2 a, glm::ivec2 b) {
        const glm::vec3 pa = point(a.x, a.y), pb = point(b.x, b.y);
        const glm::vec3 down(0, c.skirt, 0);
        const Rgba colour =
            Rgba(glm::vec3(RampColor(ramp, ((pa.y + pb.y) * 0.5f - lo) / range)) * 0.9f, 1.0f);
        const uint32_t base = uint32_t(mesh.vertices.size());
        for (glm::vec3 p : {pa, pb, pb - down, pa - down})
            mesh.vertices.push_back(Vertex{p, {0, 1, 0}, colour, {p.x, p.z}});
        mesh.indices.insert(mesh.indices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3,    // one side
                             base, base + 2, base + 1, base, base + 3, base + 2});  // the other
    };
    // Uses the surface's own sample lines, so the top of each skirt lies exactly on the mesh's
    // edge at this level.
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        hang({xs[i], zs.front()}, {xs[i + 1], zs.front()});
        hang({xs[i], zs.back()}, {xs[i + 1], zs.back()});
    }
    for (size_t i = 0; i + 1 < zs.size(); ++i) {
        hang({xs.front(), zs[i]}, {xs.front(), zs[i + 1]});
        hang({xs.back(), zs[i]}, {xs.back(), zs[i + 1]});
    }
    return mesh;
}

}  // namespace tv::gfx
