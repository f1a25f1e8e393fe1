#pragma once
// The terrain's mesh cut into square chunks, each built at a few levels of detail, so a view
// draws only the chunks it sees (the renderer culls each by its own bounds) and the far ones
// coarser. Every chunk hangs a short skirt from its edges, which hides the slits where a fine
// chunk meets a coarse one.
//
//   TerrainChunks chunks = CutTerrain(field);
//   for (const TerrainChunk& c : chunks.chunks)
//       int level = chunks.DetailFor(c, eye);  // 0 finest; chunks.kLevels - 1 coarsest
//       MeshData mesh = MakeTerrainChunkMesh(field, ramp, c, level);

#include <vector>

#include "platform/render/HeightField.h"

namespace tv::gfx {

struct TerrainChunk {
    int x0 = 0, z0 = 0;  // first cell
    int cellsX = 0, cellsZ = 0;
    Bounds bounds;    // field space, skirts included
    float skirt = 0;  // metres the skirts hang below the edges
};

struct TerrainChunks {
    // Level L takes every 2^L-th grid point.
    static constexpr int kLevels = 3;
    // Cells per chunk side.
    static constexpr int kChunkCells = 16;
    // A chunk is drawn finest while it is nearer than this many cells of the field; each
    // level after that covers twice the distance of the one before.
    static constexpr float kFineCells = 24.0f;

    std::vector<TerrainChunk> chunks;
    float step = 0;  // metres per cell

    // The level of detail for a chunk seen from `eye` (field space): by the distance to its
    // bounds, never finer than `finest`.
    int DetailFor(const TerrainChunk& chunk, glm::vec3 eye, int finest = 0) const;
};

TerrainChunks CutTerrain(const HeightField& field);
// The chunk's faces at a level of detail, coloured as MakeHeightFieldMesh colours them, with
// its skirts.
MeshData MakeTerrainChunkMesh(const HeightField& field, const std::vector<ColorStop>& ramp,
                              const TerrainChunk& chunk, int level);

}  // namespace tv::gfx
