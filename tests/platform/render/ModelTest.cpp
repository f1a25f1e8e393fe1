// Model files: the shipped ones load, and a bad file is refused with the file and the
// part named.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Model.h"

namespace tv::gfx {
namespace {

std::string ModelPath(const char* file) {
    return std::string(TOLVARA_ASSET_DIR) + "/models/" + file;
}

TEST(ModelFiles, ShippedModelsLoadWithNamedParts) {
    for (const char* file : {"PropPlane.json", "PineTree.json"}) {
        ModelResult r = LoadModelFile(ModelPath(file));
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_FALSE(r.model.parts.empty());
    }
    ModelResult plane = LoadModelFile(ModelPath("PropPlane.json"));
    ASSERT_TRUE(plane.ok) << plane.error;
    int prop = plane.model.Find("Propeller"), blade = plane.model.Find("BladeA");
    ASSERT_GE(prop, 0);
    ASSERT_GE(blade, 0);
    EXPECT_EQ(plane.model.parts[size_t(blade)].parent, prop);
    EXPECT_EQ(plane.model.Find("NoSuchPart"), -1);
    EXPECT_TRUE(plane.model.parts[size_t(plane.model.Find("Cockpit"))].transparent);  // alpha in its colour
    // A blade rides with the propeller: its model-space origin is the propeller's offset.
    glm::vec3 bladeOrigin = glm::vec3(plane.model.PartMatrix(blade)[3]);
    EXPECT_NEAR(bladeOrigin.z, 3.35f, 1e-5f);
    // The propeller spins about its local up axis, which points along the nose (+z).
    glm::vec3 spinAxis = glm::vec3(plane.model.PartMatrix(prop) * glm::vec4(0, 1, 0, 0));
    EXPECT_NEAR(spinAxis.z, 1.0f, 1e-5f);
}

TEST(ModelFiles, PartFieldsAndPrimitivesAreRead) {
    ModelResult r = ParseModel(R"({"name": "Test", "parts": [
        {"name": "A", "mesh": "cylinder", "radius": 2, "height": 3, "segments": 5, "offset": [1, 2, 3],
         "rotation": [0, 90, 0], "scale": [1, 2, 1], "color": "#ff000080", "texture": "checker", "flat": false},
        {"name": "B", "parent": "A", "mesh": "torus", "radius": 1, "tube": 0.25, "sides": 5, "color": [0, 1, 0]}
    ]})",
                               "test.json");
    ASSERT_TRUE(r.ok) << r.error;
    const ModelPart& a = r.model.parts[0];
    EXPECT_EQ(r.model.name, "Test");
    EXPECT_EQ(a.mesh.primitive, Primitive::Cylinder);
    EXPECT_FLOAT_EQ(a.mesh.radius, 2);
    EXPECT_EQ(a.mesh.segments, 5);
    EXPECT_FALSE(a.mesh.flat);
    EXPECT_NEAR(a.color.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_TRUE(a.transparent);
    EXPECT_EQ(a.texture, "checker");
    EXPECT_EQ(r.model.parts[1].mesh.rings, 5);
    EXPECT_EQ(r.model.parts[1].parent, 0);
    // Merged scenery mesh carries part colours in its vertices.
    MeshData merged = r.model.BuildMergedMesh();
    EXPECT_EQ(merged.vertices.back().color, Rgba(0, 1, 0, 1));
}

TEST(ModelFiles, EulerDegreesApplyZThenXThenY) {
    auto apply = [](glm::vec3 euler, glm::vec3 v) {
        return glm::vec3(EulerDegreesToMatrix(euler) * glm::vec4(v, 0));
    };
    struct Case {
        glm::vec3 euler, in, out;
    } cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // yaw right: nose to the right
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch: nose down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // roll: right wing up
        {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},  // x before y: nose down, then yaw leaves it down
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},   // z before y: wing up, then yaw leaves it up
    };
    for (const Case& c : cases) {
        glm::vec3 got = apply(c.euler, c.in);
        EXPECT_NEAR(got.x, c.out.x, 1e-5f);
        EXPECT_NEAR(got.y, c.out.y, 1e-5f);
        EXPECT_NEAR(got.z, c.out.z, 1e-5f);
    }
}

struct BadModel {
    const char* text;
    std::vector<const char*> mentions;  // all must appear in the message
};

TEST(ModelFiles, BadFilesAreRefusedNamingFileAndPart) {
    const BadModel cases[] = {
        {R"({"parts": [ {"name": "Wing", "mesh": "box"} )", {"bad.json", "not valid JSON"}},
        {R"([1, 2])", {"bad.json", "object"}},
        {R"({"parts": []})", {"bad.json", "non-empty"}},
        {R"({"parts": [], "colour": 1})", {"bad.json", "unknown key \"colour\""}},
        {R"({"parts": [{"name": "Wing", "mesh": "boxx"}]})",
         {"bad.json", "part \"Wing\"", "unknown mesh \"boxx\""}},
        {R"({"parts": [{"name": "Wing", "mesh": "box", "sise": [1, 1, 1]}]})", {"part \"Wing\"", "\"sise\""}},
        {R"({"parts": [{"name": "Hub", "mesh": "cylinder", "radius": -1}]})",
         {"part \"Hub\"", "radius", "above 0"}},
        {R"({"parts": [{"name": "Hub", "mesh": "cylinder", "segments": 2}]})", {"part \"Hub\"", "segments"}},
        {R"({"parts": [{"name": "Hub", "mesh": "sphere", "radius": "big"}]})",
         {"part \"Hub\"", "must be a number"}},
        {R"({"parts": [{"name": "Fin", "mesh": "box", "rotation": [0, 90]}]})",
         {"part \"Fin\"", "rotation", "3 numbers"}},
        {R"({"parts": [{"name": "Fin", "mesh": "box", "size": [1, 0, 1]}]})", {"part \"Fin\"", "size"}},
        {R"({"parts": [{"name": "Fin", "mesh": "box", "color": "#ggg000"}]})", {"part \"Fin\"", "#ggg000"}},
        {R"({"parts": [{"name": "Fin", "mesh": "box", "color": [2, 0, 0]}]})", {"part \"Fin\"", "color"}},
        {R"({"parts": [{"name": "Blade", "mesh": "box", "parent": "Hub"}, {"name": "Hub", "mesh": "box"}]})",
         {"part \"Blade\"", "parent \"Hub\""}},
        {R"({"parts": [{"name": "A", "mesh": "box"}, {"name": "A", "mesh": "box"}]})",
         {"part \"A\"", "already"}},
        {R"({"parts": [{"name": "A", "mesh": "box"}, {"mesh": "box"}]})", {"part #2", "\"name\""}},
        {R"({"parts": [{"name": "A", "mesh": "box", "flat": "yes"}]})", {"part \"A\"", "flat"}},
        // A number too large for a double is a parse error like any other, not a crash.
        {R"({"parts": [{"name": "A", "mesh": "box", "size": [18e432, 1, 1]}]})",
         {"bad.json", "not valid JSON", "18e432"}},
    };
    for (const BadModel& c : cases) {
        ModelResult r = ParseModel(c.text, "bad.json");
        EXPECT_FALSE(r.ok) << c.text;
        for (const char* m : c.mentions)
            EXPECT_NE(r.error.find(m), std::string::npos) << r.error << "\n  lacks: " << m;
    }
}

TEST(ModelFiles, MissingFileNamesThePath) {
    ModelResult r = LoadModelFile("/nonexistent/Plane9.json");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("/nonexistent/Plane9.json"), std::string::npos);
}

}  // namespace
}  // namespace tv::gfx
