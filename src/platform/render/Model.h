#pragma once
// Models assembled from named primitive parts, read from assets/models/*.json.
// See assets/models/README.md for the file format.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace tv::gfx {

struct ModelPart {
    std::string name;
    int parent = -1;  // index of an earlier part, -1 for the model root
    MeshDesc mesh;
    glm::vec3 offset{0};    // local position relative to the parent
    glm::vec3 rotation{0};  // local Euler degrees (z, then x, then y)
    glm::vec3 scale{1};
    Rgba color{1};
    std::string texture;  // name of a procedural texture, empty for none
    glm::vec2 textureScale{1};
    bool transparent = false;  // colour alpha below 1 makes a part transparent too

    // Parent-from-part matrix.
    glm::mat4 LocalMatrix() const;
};

struct Model {
    std::string name;
    std::vector<ModelPart> parts;  // parents before children

    // Index of the named part, -1 when there is none.
    int Find(const std::string& partName) const;
    // Model-from-part matrix (parent chain applied).
    glm::mat4 PartMatrix(int index) const;
    // All parts merged into one mesh with their colours baked into the vertices, for
    // scenery that never moves a part on its own (trees, hangars): one draw per copy.
    MeshData BuildMergedMesh() const;
};

struct ModelResult {
    bool ok = false;
    Model model;
    std::string error;  // names the file and, when it is at fault, the part
};

// Reads and checks a model file. Unknown keys, wrong kinds, bad sizes and unknown parents
// are refused: a typo in a model should not silently draw the wrong thing.
ModelResult LoadModelFile(const std::string& path);
// The same from text already read; `source` names it in messages.
ModelResult ParseModel(const std::string& text, const std::string& source);
// The same from JSON already parsed.
ModelResult ParseModelJson(const nlohmann::json& root, const std::string& source);

}  // namespace tv::gfx
