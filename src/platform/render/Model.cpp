/*
 * Turns JSON into a Model and works out where each part sits. Control runs from LoadModelFile
 * through ParseModel to ParseModelJson, which checks the root object and then reads the parts in
 * list order. The helpers below report bad input by throwing through Fail, and ParseModelJson
 * catches this per part and returns it as an error string. A part joins the model only after it
 * has been read in full, so a parent lookup sees earlier parts alone. PartMatrix and
 * BuildMergedMesh then use those parent links to place the parts in model space.
 */
#include "platform/render/Model.h"

#include <fmt/format.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/Files.h"

namespace tv::gfx {

namespace {

using nlohmann::json;

// Thrown inside the parser only; turned into ModelResult::error with the file name.
struct ModelError {
    std::string message;
};

// Being noreturn lets Colour end in a call to this without a return value after it.
[[noreturn]] void Fail(std::string message) {
    throw ModelError{std::move(message)};
}

// The finite check comes after narrowing to float, because a value such as 1e39 fits a double but
// becomes infinite as a float.
float Number(const json& v, const char* key) {
    if (!v.is_number()) Fail(fmt::format("\"{}\" must be a number", key));
    float f = v.get<float>();
    if (!std::isfinite(f)) Fail(fmt::format("\"{}\" must be a finite number", key));
    return f;
}

// Compares the narrowed float, so zero, negatives and values so tiny that they round to 0 as a
// float are all refused.
float Positive(const json& v, const char* key) {
    float f = Number(v, key);
    if (f <= 0) Fail(fmt::format("\"{}\" must be above 0 (got {})", key, f));
    return f;
}

// Both limits are allowed values. A number written as 12.0 is refused, since the JSON library
// holds it as floating point and not as an integer.
int Count(const json& v, const char* key, int lo, int hi) {
    if (!v.is_number_integer()) Fail(fmt::format("\"{}\" must be a whole number", key));
    int n = v.get<int>();
    if (n < lo || n > hi) Fail(fmt::format("\"{}\" must be from {} to {} (got {})", key, lo, hi, n));
    return n;
}

// Zero and negative components pass unless `positive` is set: offsets and rotations need them,
// while box sizes and scales must stay above 0.
glm::vec3 Vec3(const json& v, const char* key, bool positive = false) {
    if (!v.is_array() || v.size() != 3) Fail(fmt::format("\"{}\" must be a list of 3 numbers", key));
    glm::vec3 r(Number(v[0], key), Number(v[1], key), Number(v[2], key));
    if (positive && (r.x <= 0 || r.y <= 0 || r.z <= 0))
        Fail(fmt::format("\"{}\" must have all values above 0", key));
    return r;
}

glm::vec2 Vec2(const json& v, const char* key) {
    if (!v.is_array() || v.size() != 2) Fail(fmt::format("\"{}\" must be a list of 2 numbers", key));
    return {Number(v[0], key), Number(v[1], key)};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes a hex string or a list of channels from 0 to 1. Either way the colour starts as opaque
// white, so leaving out alpha gives alpha 1.
Rgba Colour(const json& v) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            Rgba c(1.0f);
            bool good = true;
            // Starts after the '#' and reads two digits per channel. "#ff8000" gives 255/255 = 1,
            // 128/255 = about 0.502 and 0. A bad digit clears `good`, so the half-built colour is
            // dropped and the Fail below reports the string.
            for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
                int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
                if (hi < 0 || lo < 0) good = false;
                c[int(k)] = float(hi * 16 + lo) / 255.0f;
            }
            if (good) return c;
        }
        Fail(fmt::format("\"color\" \"{}\" is not #rrggbb or #rrggbbaa", s));
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        Rgba c(1.0f);
        for (size_t i = 0; i < v.size(); ++i) {
            c[int(i)] = Number(v[i], "color");
            if (c[int(i)] < 0 || c[int(i)] > 1) Fail("\"color\" values must be from 0 to 1");
        }
        return c;
    }
    Fail("\"color\" must be \"#rrggbb\", \"#rrggbbaa\" or a list of 3 or 4 numbers from 0 to 1");
}

// Which keys each primitive takes, besides the keys every part has.
const std::set<std::string>& ShapeKeys(Primitive p) {
    // Static, so the returned references stay valid. Keep these in step with ParseShape: a key
    // read there but absent here is refused by ParsePart, and a key listed here but not read there
    // would be accepted and ignored.
    static const std::set<std::string> box{"size"}, plane{"size", "cells"},
        round{"radius", "height", "segments"}, sphere{"radius", "segments", "rings"},
        torus{"radius", "tube", "segments", "sides"};
    switch (p) {
        case Primitive::Box:
            return box;
        case Primitive::Plane:
            return plane;
        case Primitive::Cylinder:
        case Primitive::Cone:
            return round;
        case Primitive::Sphere:
            return sphere;
        case Primitive::Torus:
            return torus;
    }
    return box;
}

// Keys that are absent keep the MeshDesc defaults. Does not look for unknown keys; ParsePart has
// done that before calling.
MeshDesc ParseShape(const json& j, Primitive p) {
    MeshDesc d;
    d.primitive = p;
    auto get = [&](const char* k) -> const json* { return j.contains(k) ? &j.at(k) : nullptr; };
    switch (p) {
        case Primitive::Box:
            if (auto v = get("size")) d.size = Vec3(*v, "size", true);
            break;
        case Primitive::Plane:
            if (auto v = get("size")) {
                glm::vec2 s = Vec2(*v, "size");
                if (s.x <= 0 || s.y <= 0) Fail("\"size\" must have both values above 0");
                // The two JSON numbers are x and z, so [4, 6] becomes (4, 0, 6).
                d.size = {s.x, 0, s.y};
            }
            // A plane keeps its cell count in `rings`, whose general default of 8 would otherwise
            // split a plain plane into 64 quads.
            d.rings = 1;
            if (auto v = get("cells")) d.rings = Count(*v, "cells", 1, 256);
            break;
        case Primitive::Cylinder:
        case Primitive::Cone:
            if (auto v = get("radius")) d.radius = Positive(*v, "radius");
            if (auto v = get("height")) d.height = Positive(*v, "height");
            if (auto v = get("segments")) d.segments = Count(*v, "segments", 3, 128);
            break;
        case Primitive::Sphere:
            if (auto v = get("radius")) d.radius = Positive(*v, "radius");
            if (auto v = get("segments")) d.segments = Count(*v, "segments", 3, 128);
            if (auto v = get("rings")) d.rings = Count(*v, "rings", 2, 128);
            break;
        case Primitive::Torus:
            d.radius = 0.5f;
            if (auto v = get("radius")) d.radius = Positive(*v, "radius");
            if (auto v = get("tube")) d.tube = Positive(*v, "tube");
            if (auto v = get("segments")) d.segments = Count(*v, "segments", 3, 128);
            // Tube sides share the `rings` field too. Three is the fewest that close a tube.
            if (auto v = get("sides")) d.rings = Count(*v, "sides", 3, 128);
            break;
    }
    return d;
}

// Reads one part, with `model` holding the parts accepted so far. The name is left empty here;
// ParseModelJson fills it in afterwards.
ModelPart ParsePart(const json& j, const Model& model) {
    static const std::set<std::string> common{"name",        "mesh",   "offset",  "rotation",
                                              "scale",       "color",  "texture", "textureScale",
                                              "transparent", "parent", "flat"};
    ModelPart part;
    if (!j.is_object()) Fail("a part must be an object");
    if (!j.contains("mesh") || !j.at("mesh").is_string())
        Fail("\"mesh\" is missing (box, cylinder, cone, sphere, torus or plane)");
    std::string meshName = j.at("mesh").get<std::string>();
    Primitive prim;
    if (!ParsePrimitive(meshName, prim))
        Fail(fmt::format("unknown mesh \"{}\" (expected box, cylinder, cone, sphere, torus or plane)",
                         meshName));
    const auto& shapeKeys = ShapeKeys(prim);
    // Runs before the values are read, so a key that belongs to another primitive, such as
    // "radius" on a box, is an error and not silently dropped.
    for (const auto& [key, value] : j.items()) {
        if (!common.count(key) && !shapeKeys.count(key))
            Fail(fmt::format("unknown key \"{}\" for a {} part", key, meshName));
    }
    part.mesh = ParseShape(j, prim);
    if (j.contains("flat")) {
        if (!j.at("flat").is_boolean()) Fail("\"flat\" must be true or false");
        part.mesh.flat = j.at("flat").get<bool>();
    }
    if (j.contains("offset")) part.offset = Vec3(j.at("offset"), "offset");
    if (j.contains("rotation")) part.rotation = Vec3(j.at("rotation"), "rotation");
    if (j.contains("scale")) part.scale = Vec3(j.at("scale"), "scale", true);
    if (j.contains("color")) part.color = Colour(j.at("color"));
    if (j.contains("texture")) {
        if (!j.at("texture").is_string()) Fail("\"texture\" must be a name");
        part.texture = j.at("texture").get<std::string>();
    }
    if (j.contains("textureScale")) part.textureScale = Vec2(j.at("textureScale"), "textureScale");
    if (j.contains("transparent")) {
        if (!j.at("transparent").is_boolean()) Fail("\"transparent\" must be true or false");
        part.transparent = j.at("transparent").get<bool>();
    }
    // Comes after the "transparent" key is read, so a colour alpha of 0.5 wins even over an
    // explicit false.
    if (part.color.a < 1.0f) part.transparent = true;
    if (j.contains("parent")) {
        if (!j.at("parent").is_string()) Fail("\"parent\" must be the name of an earlier part");
        std::string parent = j.at("parent").get<std::string>();
        // This part is not in the model yet, so naming itself or a later part finds nothing and
        // fails. A parent index is therefore below the index its child will get.
        part.parent = model.Find(parent);
        if (part.parent < 0) Fail(fmt::format("parent \"{}\" is not an earlier part of this model", parent));
    }
    return part;
}

}  // namespace

// Applied right to left: scale, then rotation, then offset. The part's own scale does not stretch
// its offset: with scale 2 and offset (1, 0, 0), the point (1, 0, 0) lands at (3, 0, 0).
glm::mat4 ModelPart::LocalMatrix() const {
    return glm::translate(glm::mat4(1.0f), offset) * EulerDegreesToMatrix(rotation) *
           glm::scale(glm::mat4(1.0f), scale);
}

int Model::Find(const std::string& partName) const {
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].name == partName) return int(i);
    return -1;
}

// Climbs from the part to the root, putting each ancestor's matrix on the left. For part 2 with
// parent 0 the result is L0 * L2, so a parent's scale and rotation also act on its children's
// offsets. An index out of range gives the identity. The walk ends because parsed parents come
// before their children.
glm::mat4 Model::PartMatrix(int index) const {
    glm::mat4 m(1.0f);
    for (int i = index; i >= 0 && i < int(parts.size()); i = parts[size_t(i)].parent)
        m = parts[size_t(i)].LocalMatrix() * m;
    return m;
}

// Takes the shape, colour and matrix of each part. Texture, texture scale and the transparent flag
// are not carried into the merged mesh.
MeshData Model::BuildMergedMesh() const {
    MeshData merged;
    for (size_t i = 0; i < parts.size(); ++i) {
        MeshData m = BuildMesh(parts[i].mesh);
        m.Paint(parts[i].color);
        merged.Append(m, PartMatrix(int(i)));
    }
    return merged;
}

ModelResult ParseModel(const std::string& text, const std::string& source) {
    ModelResult result;
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {  // parse errors, and numbers too large for a double
        result.error = fmt::format("{}: not valid JSON: {}", source, e.what());
        return result;
    }
    return ParseModelJson(root, source);
}

// The model is built in a local and moved into the result at the very end, so a failed read
// returns ok as false with an empty model, never a partial one.
ModelResult ParseModelJson(const json& root, const std::string& source) {
    ModelResult result;
    if (!root.is_object()) {
        result.error = fmt::format("{}: a model file must hold an object with \"parts\"", source);
        return result;
    }
    Model model;
    for (const auto& [key, value] : root.items()) {
        if (key != "name" && key != "parts") {
            result.error =
                fmt::format("{}: unknown key \"{}\" (a model has \"name\" and \"parts\")", source, key);
            return result;
        }
    }
    if (root.contains("name")) {
        if (!root.at("name").is_string()) {
            result.error = fmt::format("{}: \"name\" must be text", source);
            return result;
        }
        model.name = root.at("name").get<std::string>();
    }
    if (!root.contains("parts") || !root.at("parts").is_array() || root.at("parts").empty()) {
        result.error = fmt::format("{}: \"parts\" must be a non-empty list", source);
        return result;
    }
    const json& parts = root.at("parts");
    for (size_t i = 0; i < parts.size(); ++i) {
        const json& pj = parts[i];
        // Parts are counted from 1 in messages. The name replaces the number once it is known to
        // be a string, and this happens outside the try so both handlers can use the label.
        std::string label = fmt::format("part #{}", i + 1);
        if (pj.is_object() && pj.contains("name") && pj.at("name").is_string())
            label = fmt::format("part \"{}\"", pj.at("name").get<std::string>());
        try {
            if (!pj.is_object() || !pj.contains("name") || !pj.at("name").is_string() ||
                pj.at("name").get<std::string>().empty())
                Fail("every part needs a \"name\"");
            ModelPart part = ParsePart(pj, model);
            // Set before the duplicate check but after ParsePart. The part is pushed only once
            // Find has missed, which keeps names unique and parent lookups unambiguous.
            part.name = pj.at("name").get<std::string>();
            if (model.Find(part.name) >= 0) Fail("another part already has this name");
            model.parts.push_back(std::move(part));
        } catch (const ModelError& e) {
            result.error = fmt::format("{}: {}: {}", source, label, e.message);
            return result;
        } catch (const json::exception& e) {
            result.error = fmt::format("{}: {}: {}", source, label, e.what());
            return result;
        }
    }
    result.ok = true;
    result.model = std::move(model);
    return result;
}

// The path doubles as the source name in later error messages.
ModelResult LoadModelFile(const std::string& path) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        ModelResult r;
        r.error = fmt::format("{}: cannot open the model file", path);
        return r;
    }
    return ParseModel(text, path);
}

}  // namespace tv::gfx
