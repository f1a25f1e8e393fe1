#pragma once
// Seeded terrain: a grid of heights from value noise, and its mesh coloured by height.
// The physics height-field collider can read the same grid, so what the plane hits is
// what the player sees.

#include <cstdint>
#include <vector>

#include "platform/render/Mesh.h"

namespace tv::gfx {

struct ColorStop {
    float height01 = 0;  // 0 = lowest point of the field, 1 = highest
    Rgba color{1};
};

struct HeightFieldDesc {
    int cells = 64;           // quads per side
    float size = 512.0f;      // metres per side, centred on the origin
    float height = 60.0f;     // metres from lowest to highest noise value
    float baseHeight = 0.0f;  // y of the lowest value
    uint32_t seed = 1;
    float frequency = 3.0f;  // noise features per side
    int octaves = 4;
    float persistence = 0.5f;
    // Flatten a circle around the origin (an airfield), metres; 0 = none.
    float flatRadius = 0.0f;
    // The flattened circle's level as a fraction of `height` above `baseHeight` (a coastal
    // airfield sits above the lowland that the sea covers).
    float flatLevel = 0.05f;
    std::vector<ColorStop> ramp;  // empty: a grass-rock-snow default
};

struct HeightField {
    int cells = 0;
    float size = 0;
    std::vector<float> heights;  // (cells + 1)², row-major along x, rows along z

    float At(int ix, int iz) const { return heights[size_t(iz) * size_t(cells + 1) + size_t(ix)]; }
    // Height under world (x, z), bilinear between grid points; clamped at the edges.
    float Sample(float x, float z) const;
    float MinHeight() const;
    float MaxHeight() const;
};

// Seeded 2D value noise in [0, 1], smooth between integer lattice points.
float ValueNoise(float x, float y, uint32_t seed);
// Octaves of ValueNoise, normalised back to [0, 1].
float FractalNoise(float x, float y, uint32_t seed, int octaves, float persistence);

HeightField GenerateHeightField(const HeightFieldDesc& desc);
// Colour at a normalised height along the ramp (linear between stops).
Rgba RampColor(const std::vector<ColorStop>& ramp, float height01);
std::vector<ColorStop> DefaultTerrainRamp();
// Faceted terrain mesh with per-vertex colours from the ramp.
MeshData MakeHeightFieldMesh(const HeightField& field, const std::vector<ColorStop>& ramp);
// Colours each face of a flattened terrain mesh (three vertices a face) by its height along
// the ramp, turning steep faces to rock, with a little per-face jitter.
void ColourTerrainFaces(MeshData& flat, const HeightField& field, const std::vector<ColorStop>& ramp);
// Ground from the field's edge out to `reach` metres from its centre: it leaves the edge at
// the edge's own heights and settles, within a quarter of the field's size, to the lowest
// edge height, coloured from the ramp, so the world runs on to the horizon.
MeshData MakeHorizonSkirt(const HeightField& field, const std::vector<ColorStop>& ramp,
                          float reach = 40000.0f);

}  // namespace tv::gfx
