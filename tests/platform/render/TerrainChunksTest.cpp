// Terrain chunks: they tile the field once, the finest level is the field's own mesh, coarse
// levels stay on the grid, the skirts close every slit between levels, and detail falls with
// distance.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/render/TerrainChunks.h"

namespace tv::gfx {
namespace {

// Generates height fields from a fixed seed, cuts them into chunks and checks the chunk meshes
// against the field itself. CutTerrain gives each chunk its range of cells, bounds and skirt
// depth; MakeTerrainChunkMesh builds one chunk at a given level, where level 0 is the finest and
// each further level doubles the spacing of the points. TopFaces strips the skirts so that
// surfaces can be counted and compared. DetailFor picks the level from the eye's position.
HeightField Field(int cells, float size = 3700) {
    HeightFieldDesc d;
    d.cells = cells;
    d.size = size;
    d.height = 260;
    d.seed = 9;
    d.frequency = 5;
    return GenerateHeightField(d);
}

// The faces of a chunk mesh that look up (the surface), not the skirts.
std::vector<std::array<glm::vec3, 3>> TopFaces(const MeshData& m) {
    std::vector<std::array<glm::vec3, 3>> faces;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        std::array<glm::vec3, 3> f{m.vertices[m.indices[t]].position, m.vertices[m.indices[t + 1]].position,
                                   m.vertices[m.indices[t + 2]].position};
        // The cross product's y is twice the face's area seen from above. A finest face in a 3700
        // field of 160 cells gives about 535 (23.125 squared), while an upright skirt gives about
        // 0.
        if (glm::cross(f[1] - f[0], f[2] - f[0]).y > 1e-3f) faces.push_back(f);
    }
    return faces;
}

TEST(TerrainChunks, TileTheFieldOnceAndTheFinestLevelIsTheFieldsOwnMesh) {
    // 37 is prime, so chunks of any fixed size from 2 to 36 cells cannot divide it evenly and the
    // last ones come out shorter.
    for (int cells : {37, 160}) {
        HeightField f = Field(cells);
        TerrainChunks chunks = CutTerrain(f);
        std::vector<int> covered(size_t(cells * cells), 0);
        size_t faces = 0;
        for (const TerrainChunk& c : chunks.chunks) {
            for (int z = c.z0; z < c.z0 + c.cellsZ; ++z)
                for (int x = c.x0; x < c.x0 + c.cellsX; ++x) ++covered[size_t(z * cells + x)];
            MeshData mesh = MakeTerrainChunkMesh(f, {}, c, 0);
            for (const auto& face : TopFaces(mesh)) {
                ++faces;
                glm::vec3 centre = (face[0] + face[1] + face[2]) / 3.0f;
                // Corners would match the field whichever way a cell is split. The centre lies
                // inside the face, so on uneven ground it matches only if Sample uses the same
                // diagonal.
                ASSERT_NEAR(f.Sample(centre.x, centre.z), centre.y, 1e-2f) << "cells " << cells;
                for (glm::vec3 p : face) {
                    EXPECT_GE(p.x, c.bounds.min.x - 1e-3f);
                    EXPECT_LE(p.x, c.bounds.max.x + 1e-3f);
                    EXPECT_GE(p.y, c.bounds.min.y);
                    EXPECT_LE(p.y, c.bounds.max.y + 1e-3f);
                }
            }
        }
        EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](int n) { return n == 1; })) << cells;
        EXPECT_EQ(faces, MakeHeightFieldMesh(f, {}).TriangleCount()) << cells;
    }
}

TEST(TerrainChunks, CoarseLevelsStayOnTheGridWithFewerFaces) {
    HeightField f = Field(160);
    TerrainChunks chunks = CutTerrain(f);
    // A fixed index, so the field must be cut into at least 38 chunks; fewer cells could put it
    // past the end.
    const TerrainChunk& c = chunks.chunks[37];
    const float step = f.size / float(f.cells), half = f.size * 0.5f;
    size_t fine = TopFaces(MakeTerrainChunkMesh(f, {}, c, 0)).size();
    for (int level = 1; level < TerrainChunks::kLevels; ++level) {
        auto faces = TopFaces(MakeTerrainChunkMesh(f, {}, c, level));
        // Each level halves the cells along both sides, leaving a quarter of the faces: level 1
        // times 4 must equal the finest count.
        EXPECT_EQ(faces.size() << (2 * level), fine) << "level " << level;
        for (const auto& face : faces)
            for (glm::vec3 p : face) {
                // Turns a position back into a grid index: x = -1480 gives (-1480 + 1850) / 23.125
                // = 16. Rounding absorbs float error.
                int ix = int(std::lround((p.x + half) / step)), iz = int(std::lround((p.z + half) / step));
                ASSERT_EQ((ix - c.x0) % (1 << level), 0);
                ASSERT_FLOAT_EQ(p.y, f.At(ix, iz));
            }
    }
}

// Where a fine chunk meets a coarse one, the two edges differ between the coarse one's points;
// at each grid point the higher edge's skirt must reach down to the lower edge.
TEST(TerrainChunks, SkirtsCloseTheSlitBetweenLevels) {
    HeightField f = Field(160);
    TerrainChunks chunks = CutTerrain(f);
    const int perSide = (f.cells + TerrainChunks::kChunkCells - 1) / TerrainChunks::kChunkCells;
    const float step = f.size / float(f.cells), half = f.size * 0.5f;
    int slits = 0;
    for (int row = 0; row < perSide; ++row) {
        for (int col = 0; col + 1 < perSide; ++col) {
            const TerrainChunk& a = chunks.chunks[size_t(row * perSide + col)];
            const TerrainChunk& b = chunks.chunks[size_t(row * perSide + col + 1)];
            ASSERT_EQ(a.x0 + a.cellsX, b.x0);
            const int x = b.x0;
            for (int fineLevel = 0; fineLevel < TerrainChunks::kLevels; ++fineLevel) {
                for (int coarseLevel = fineLevel + 1; coarseLevel < TerrainChunks::kLevels; ++coarseLevel) {
                    auto edge = [&](int level, int z) {
                        // Finds the level's points on either side of z, counted from the chunk's
                        // own start. At level 1 with a.z0 = 16, z = 19 lies between 18 and 20, and
                        // the height is taken halfway.
                        const int s = 1 << level, z0 = a.z0 + (z - a.z0) / s * s,
                                  z1 = std::min(z0 + s, a.z0 + a.cellsZ);
                        // At the chunk's far end both points can be the same, and the division
                        // below would be by zero.
                        if (z1 == z0) return f.At(x, z0);
                        return f.At(x, z0) + (f.At(x, z1) - f.At(x, z0)) * float(z - z0) / float(z1 - z0);
                    };
                    for (int z = a.z0; z <= a.z0 + a.cellsZ; ++z) {
                        // The smaller skirt is used below, so the check holds whichever chunk is
                        // the fine one. With edges at 12 and 9 and skirts of 4 and 5, 12 - 4 = 8
                        // reaches below 9.
                        float hf = edge(fineLevel, z), hc = edge(coarseLevel, z);
                        if (std::abs(hf - hc) > 0.05f) ++slits;
                        // The fine side is chunk a, the coarse side b (and the other way round).
                        EXPECT_LE(std::max(hf, hc) - std::min(a.skirt, b.skirt), std::min(hf, hc))
                            << "x " << x << " z " << z << " at " << (float(z) * step - half);
                    }
                }
            }
        }
    }
    EXPECT_GT(slits, 0);  // the field is rough enough for the levels to differ
}

TEST(TerrainChunks, DetailFallsWithDistanceAndAMapNeedsLittle) {
    HeightField f = Field(160, 9000);
    TerrainChunks chunks = CutTerrain(f);
    const TerrainChunk& c = chunks.chunks[55];
    const glm::vec3 centre = c.bounds.Center();
    const float fine = TerrainChunks::kFineCells * chunks.step;
    EXPECT_EQ(chunks.DetailFor(c, centre + glm::vec3(0, 50, 0)), 0);
    EXPECT_EQ(chunks.DetailFor(c, centre + glm::vec3(0, 50, 0), 1), 1);
    int last = 0;
    // The eye moves straight out from the chunk's side in quarters of the fine distance, and the
    // level may never drop on the way.
    for (float d = 0; d < 8 * fine; d += fine * 0.25f) {
        int level = chunks.DetailFor(c, glm::vec3(c.bounds.max.x + d, centre.y, centre.z));
        EXPECT_GE(level, last) << d;
        last = level;
    }
    EXPECT_EQ(last, TerrainChunks::kLevels - 1);
    EXPECT_EQ(chunks.DetailFor(c, glm::vec3(c.bounds.max.x + fine * 0.9f, centre.y, centre.z)), 0);
    EXPECT_EQ(chunks.DetailFor(c, glm::vec3(c.bounds.max.x + fine * 1.5f, centre.y, centre.z)), 1);
}

}  // namespace
}  // namespace tv::gfx
