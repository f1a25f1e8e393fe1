// Primitive meshes: sizes, counts, unit normals and a winding that agrees with them (the
// renderer culls by winding, so a flipped triangle would vanish on screen).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/render/HeightField.h"
#include "platform/render/Mesh.h"

namespace tv::gfx {
namespace {

// The tests build meshes and terrain from plain descriptions and check the vertices and indices
// that come back. A table of primitives with counts and bounds drives one loop, which builds each
// shape with shared vertices and once more as described, and hands both to the winding check. The
// terrain tests generate height fields from seeds, then compare the sampled height, the drawn mesh
// and the skirt around it, because all of them must describe the same ground. Expected numbers
// follow from cell counts, sizes and segments.
struct PrimitiveCase {
    const char* name;
    MeshDesc desc;
    size_t smoothVertices, indices;
    Bounds bounds;
};

// Arguments a shape has no use for are passed as zero in the table. The flat flag is not set here
// and keeps its default.
MeshDesc Desc(Primitive p, glm::vec3 size, float radius, float height, float tube, int segments, int rings) {
    MeshDesc d;
    d.primitive = p;
    d.size = size;
    d.radius = radius;
    d.height = height;
    d.tube = tube;
    d.segments = segments;
    d.rings = rings;
    return d;
}

// Counts follow from the grid of each shape. The sphere has (8 + 1) * (4 + 1) = 45 vertices
// because the seam column is repeated, and 144 indices because the rows at the poles have one
// triangle per segment instead of two. The torus has no poles, hence 8 * 4 * 6 = 192. The plane's
// 3 rings mean 3 by 3 cells: 16 vertices and 54 indices.
const PrimitiveCase kPrimitives[] = {
    {"box", Desc(Primitive::Box, {2, 4, 6}, 0, 0, 0, 0, 0), 24, 36, {{-1, -2, -3}, {1, 2, 3}}},
    {"cylinder", Desc(Primitive::Cylinder, {}, 1, 2, 0, 8, 0), 36, 96, {{-1, -1, -1}, {1, 1, 1}}},
    {"cone", Desc(Primitive::Cone, {}, 2, 3, 0, 8, 0), 26, 48, {{-2, -1.5f, -2}, {2, 1.5f, 2}}},
    {"sphere",
     Desc(Primitive::Sphere, {}, 1.5f, 0, 0, 8, 4),
     45,
     144,
     {{-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}}},
    {"torus",
     Desc(Primitive::Torus, {}, 2, 0, 0.5f, 8, 4),
     45,
     192,
     {{-2.5f, -0.5f, -2.5f}, {2.5f, 0.5f, 2.5f}}},
    {"plane", Desc(Primitive::Plane, {4, 0, 2}, 0, 0, 0, 0, 3), 16, 54, {{-2, 0, -1}, {2, 0, 1}}},
};

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps, const char* what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// Every triangle's winding normal points the way its vertex normals do.
void ExpectWindingMatchesNormals(const MeshData& m, const char* name) {
    int bad = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                     &c = m.vertices[m.indices[t + 2]];
        // The cross product's direction follows the order of the three corners, so swapping two of
        // them would reverse it.
        glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // A triangle without area has no direction to compare.
        if (glm::length(face) < 1e-9f) continue;
        // The sum stands for the average normal, since the corners of a smooth mesh have different
        // ones. A right angle counts as bad too.
        if (glm::dot(face, a.normal + b.normal + c.normal) <= 0) ++bad;
    }
    EXPECT_EQ(bad, 0) << name << ": triangles wound against their normals";
}

TEST(MeshPrimitives, CountsBoundsNormalsAndWinding) {
    for (const PrimitiveCase& pc : kPrimitives) {
        SCOPED_TRACE(pc.name);
        MeshDesc smoothDesc = pc.desc;
        smoothDesc.flat = false;
        MeshData smooth = BuildMesh(smoothDesc);
        EXPECT_EQ(smooth.vertices.size(), pc.smoothVertices);
        EXPECT_EQ(smooth.indices.size(), pc.indices);
        // ASSERT, because the bounds and winding checks that follow index the vertices with these
        // values.
        for (uint32_t i : smooth.indices) ASSERT_LT(i, smooth.vertices.size());
        Bounds b = smooth.ComputeBounds();
        ExpectNear(b.min, pc.bounds.min, 1e-4f, "min");
        ExpectNear(b.max, pc.bounds.max, 1e-4f, "max");
        ExpectWindingMatchesNormals(smooth, pc.name);

        MeshData flat = BuildMesh(pc.desc);
        for (const Vertex& v : flat.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        ExpectWindingMatchesNormals(flat, pc.name);
        ExpectNear(flat.ComputeBounds().max, pc.bounds.max, 1e-4f, "flat max");
    }
}

TEST(MeshPrimitives, ClosedShapesFaceOutwards) {
    // For a convex shape around the origin, the way from the origin to a face's middle points
    // outwards. The torus is left out because its inner side rightly faces the centre, and the
    // plane because it passes through the origin, where the product is zero.
    for (Primitive p : {Primitive::Box, Primitive::Cylinder, Primitive::Cone, Primitive::Sphere}) {
        SCOPED_TRACE(ToString(p));
        MeshDesc d;
        d.primitive = p;
        MeshData m = BuildMesh(d);
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const Vertex& a = m.vertices[m.indices[t]];
            glm::vec3 centroid =
                (a.position + m.vertices[m.indices[t + 1]].position + m.vertices[m.indices[t + 2]].position) /
                3.0f;
            ASSERT_GT(glm::dot(a.normal, centroid), 0.0f) << "a face points into the shape";
        }
    }
}

TEST(MeshPrimitives, FlattenGivesEachTriangleItsFaceNormal) {
    MeshData sphere = MakeSphere(1, 6, 4);
    MeshData flat = Flatten(sphere);
    // Corners can no longer be shared once each triangle has its own normal, so there is one
    // vertex per index.
    EXPECT_EQ(flat.vertices.size(), sphere.indices.size());
    for (size_t t = 0; t < flat.vertices.size(); t += 3) {
        EXPECT_EQ(flat.vertices[t].normal, flat.vertices[t + 1].normal);
        EXPECT_EQ(flat.vertices[t].normal, flat.vertices[t + 2].normal);
    }
    // A degenerate triangle keeps a usable normal instead of NaN.
    MeshData sliver;
    // The three points lie on one line, so their cross product is zero and plain normalising would
    // divide zero by zero.
    sliver.vertices = {Vertex{{0, 0, 0}, {0, 1, 0}}, Vertex{{1, 0, 0}, {0, 1, 0}},
                       Vertex{{2, 0, 0}, {0, 1, 0}}};
    sliver.indices = {0, 1, 2};
    MeshData f = Flatten(sliver);
    EXPECT_FALSE(std::isnan(f.vertices[0].normal.x));
}

TEST(MeshPrimitives, AppendMovesPositionsAndNormals) {
    MeshData merged;
    // The matrix is given column by column: x goes to -z and z goes to x. Normals have to be
    // turned with it and keep unit length.
    merged.Append(MakeBox({1, 1, 1}), glm::mat4(glm::mat3(0, 0, -1, 0, 1, 0, 1, 0, 0)));  // 90° about y
    merged.Append(MakeBox({1, 1, 1}));
    EXPECT_EQ(merged.vertices.size(), 48u);
    // The first box brings 24 vertices and 36 indices, so index 36 is the second box's first one,
    // 0 moved up by 24.
    EXPECT_EQ(merged.indices[36], 24u);  // second mesh's indices are shifted
    for (const Vertex& v : merged.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-5f);
}

TEST(HeightFieldTerrain, SeededRangedAndSampledOnTheDrawnSurface) {
    HeightFieldDesc d;
    d.cells = 16;
    d.size = 160;
    d.height = 30;
    d.baseHeight = -5;
    d.seed = 42;
    HeightField a = GenerateHeightField(d), b = GenerateHeightField(d);
    EXPECT_EQ(a.heights, b.heights);
    // 16 cells in a row need 17 grid points.
    ASSERT_EQ(a.heights.size(), 17u * 17u);
    d.seed = 43;
    EXPECT_NE(GenerateHeightField(d).heights, a.heights);
    EXPECT_GE(a.MinHeight(), -5.0f);
    // The range runs from the base height to base plus height: -5 + 30 = 25.
    EXPECT_LE(a.MaxHeight(), 25.0f);
    EXPECT_GT(a.MaxHeight() - a.MinHeight(), 3.0f);  // not flat

    // At grid points the sample is the grid value; at a triangle's centroid it is the
    // centroid's height of the drawn mesh (the collider and the picture agree).
    EXPECT_FLOAT_EQ(a.Sample(-80 + 3 * 10, -80 + 5 * 10), a.At(3, 5));
    MeshData mesh = MakeHeightFieldMesh(a, {});
    // Two triangles per cell with three vertices of their own each.
    EXPECT_EQ(mesh.vertices.size(), 16u * 16u * 6u);
    // Takes every 97th of the 512 triangles; the factor 3 keeps t on a triangle's first vertex.
    for (size_t t = 0; t < mesh.vertices.size(); t += 97 * 3) {
        glm::vec3 c =
            (mesh.vertices[t].position + mesh.vertices[t + 1].position + mesh.vertices[t + 2].position) /
            3.0f;
        // Blending all four corners of a cell would generally miss this height; the sample has to
        // use the plane of the triangle that is drawn there.
        EXPECT_NEAR(a.Sample(c.x, c.z), c.y, 1e-3f);
        EXPECT_GT(mesh.vertices[t].normal.y, 0.0f);  // terrain faces up
    }
    // Outside the field the edge height holds.
    EXPECT_FLOAT_EQ(a.Sample(-1000, -1000), a.At(0, 0));
}

// The ground past the edge starts on the edge itself (no crack where the terrain ends),
// faces up like the terrain, and settles at the lowest edge height out to the horizon.
TEST(HeightFieldTerrain, HorizonSkirtJoinsTheEdgeAndReachesOut) {
    HeightFieldDesc d;
    d.cells = 8;
    d.size = 800;
    d.height = 120;
    d.seed = 5;
    HeightField f = GenerateHeightField(d);
    MeshData skirt = MakeHorizonSkirt(f, {}, 20000);
    // An empty skirt would pass the triangle loop at the end without checking anything.
    ASSERT_FALSE(skirt.indices.empty());
    float lowestEdge = 1e9f;
    for (int i = 0; i <= 8; ++i)
        for (int k : {0, 8}) lowestEdge = std::min({lowestEdge, f.At(i, k), f.At(k, i)});
    // Every edge grid point of the terrain is a vertex of the skirt.
    for (int i = 0; i <= 8; ++i) {
        for (glm::ivec2 g : {glm::ivec2(i, 0), glm::ivec2(i, 8), glm::ivec2(0, i), glm::ivec2(8, i)}) {
            // Cells are 800 / 8 = 100 units wide and the field starts at -400, so grid index 8
            // lies at +400.
            glm::vec3 p(float(g.x) * 100 - 400, f.At(g.x, g.y), float(g.y) * 100 - 400);
            bool found = false;
            for (const Vertex& v : skirt.vertices) found = found || glm::length(v.position - p) < 1e-3f;
            EXPECT_TRUE(found) << "edge point " << g.x << "," << g.y;
        }
    }
    float farthest = 0;
    for (const Vertex& v : skirt.vertices) {
        float r = glm::length(glm::vec2(v.position.x, v.position.z));
        farthest = std::max(farthest, r);
        // The terrain's corners are 400 * sqrt(2) from the centre. Vertices beyond that, with a
        // small margin, cannot belong to the edge and must already be at the settled height.
        if (r > 401 * std::sqrt(2.0f)) {
            EXPECT_FLOAT_EQ(v.position.y, lowestEdge);
        }
    }
    // The tolerance leaves room for an outer rim that does not end at exactly the asked distance.
    EXPECT_NEAR(farthest, 20000, 600);
    for (size_t t = 0; t < skirt.indices.size(); t += 3) {
        glm::vec3 a = skirt.vertices[skirt.indices[t]].position,
                  b = skirt.vertices[skirt.indices[t + 1]].position,
                  c = skirt.vertices[skirt.indices[t + 2]].position;
        // With y up, a positive y in the cross product means the triangle is seen from above.
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << t / 3 << " faces down";
    }
}

TEST(HeightFieldTerrain, FlatRadiusLevelsTheAirfield) {
    HeightFieldDesc d;
    d.cells = 40;
    d.size = 400;
    d.height = 50;
    d.flatRadius = 60;
    HeightField f = GenerateHeightField(d);
    float centre = f.Sample(0, 0);
    // The farthest of these points, (50, 30), is 58.3 from the centre and so still inside the flat
    // radius of 60.
    for (float x : {-50.0f, 0.0f, 50.0f})
        for (float z : {-30.0f, 0.0f, 30.0f}) EXPECT_NEAR(f.Sample(x, z), centre, 1e-3f);
    EXPECT_NEAR(centre, 0.05f * 50, 1e-3f) << "by default the airfield lies near the lowest ground";
    d.flatLevel = 0.5f;
    // The level is a share of the height: 0.5 * 50 = 25, against 0.05 * 50 = 2.5 by default.
    EXPECT_NEAR(GenerateHeightField(d).Sample(20, -20), 25.0f, 1e-3f) << "a raised airfield above a coast";
}

TEST(HeightFieldTerrain, RampInterpolatesBetweenStops) {
    std::vector<ColorStop> ramp{{0.0f, Rgba(0, 0, 0, 1)}, {0.5f, Rgba(1, 0, 0, 1)}, {1.0f, Rgba(1, 1, 1, 1)}};
    // Positions before the first stop or after the last take that stop's colour and are not
    // extrapolated.
    EXPECT_EQ(RampColor(ramp, -1), ramp[0].color);
    EXPECT_EQ(RampColor(ramp, 2), ramp[2].color);
    Rgba quarter = RampColor(ramp, 0.25f);
    // 0.25 is halfway between the stops at 0 and 0.5, so red is halfway from 0 to 1. At 0.75 green
    // is checked, because red is 1 at both neighbouring stops.
    EXPECT_NEAR(quarter.r, 0.5f, 1e-5f);
    EXPECT_NEAR(RampColor(ramp, 0.75f).g, 0.5f, 1e-5f);
}

TEST(HeightFieldTerrain, ValueNoiseIsSmoothAndBounded) {
    // The uneven stride lands at varied places between whole numbers, and the range includes
    // negative coordinates.
    for (float x = -3; x < 3; x += 0.37f) {
        float v = ValueNoise(x, x * 0.5f, 9);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        // A move of 0.001 may change the value by at most 0.01, so a break between neighbouring
        // cells would show if a sample pair straddled it.
        EXPECT_NEAR(ValueNoise(x + 1e-3f, x * 0.5f, 9), v, 0.01f);  // no jumps
    }
}

}  // namespace
}  // namespace tv::gfx
