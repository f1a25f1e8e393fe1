#pragma once
// Sprite art: a picture described as flat vector shapes in assets/sprites/*.json (polygons,
// circles, ellipses, rounded rectangles, thick lines; fills, top-to-bottom gradients and
// outlines), drawn by our own rasteriser into a texture when it is first needed. A designer
// edits the shapes; no picture file is downloaded or kept. See assets/sprites/README.md.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/render/Image.h"
#include "platform/render/RenderTypes.h"

namespace tv::gfx {

enum class ArtShapeKind : uint8_t { Polygon, Circle, Ellipse, Rect, Line };

// One shape of a picture, in art units with y up and the origin at the picture's centre.
struct ArtShape {
    ArtShapeKind kind = ArtShapeKind::Polygon;
    std::vector<glm::vec2> points;  // polygon corners, or the line's points
    glm::vec2 centre{0};            // circle, ellipse
    glm::vec2 radius{0};            // circle (x = y), ellipse
    glm::vec2 min{0}, max{0};       // rect corners
    float corner = 0;               // rect corner radius
    float rotation = 0;             // degrees counter-clockwise about the shape's centre
    float width = 0;                // line thickness
    bool filled = false;
    Rgba fill{1};
    bool graded = false;  // fill runs from `fill` at the shape's top to `gradient` at its bottom
    Rgba gradient{1};
    float outlineWidth = 0;
    Rgba outline{0, 0, 0, 1};
    // Copies: count.x across by step.x, count.y up by step.y (a row of windows is one shape).
    glm::ivec2 count{1, 1};
    glm::vec2 step{0};
};

struct SpriteArt {
    std::string name;   // the file's name below assets/sprites, without ".json"
    glm::vec2 size{0};  // art units (the sprite's size in the world when drawn unscaled)
    float pixelsPerUnit = 2;
    std::vector<ArtShape> shapes;  // drawn in order, later ones on top
    // The picture drawn ahead, as the file was read, until it is made a texture.
    mutable std::shared_ptr<const Image> ready;

    int PixelWidth() const;
    int PixelHeight() const;
};

struct SpriteArtResult {
    bool ok = false;
    SpriteArt art;
    std::string error;  // "file: shapes[2].radius: must be above 0 (got -3)"
};

// The largest texture side a picture may take (what every GL ES 3 device holds), and bounds
// that keep drawing a picture quick whatever a file says: corners of one shape, copies of
// one shape, and shapes drawn in all (copies counted).
constexpr int kMaxArtPixels = 2048;
constexpr size_t kMaxArtPoints = 1024;
constexpr int kMaxArtCopies = 1024;
constexpr int kMaxArtDrawn = 4096;

// Reads and checks a sprite file: unknown keys, values of the wrong kind, sizes of 0 or less,
// a shape with no geometry or two, and a picture too large are refused, naming the file, the
// shape and the field.
SpriteArtResult LoadSpriteArtFile(const std::string& path, const std::string& name);
SpriteArtResult ParseSpriteArt(const std::string& text, const std::string& source, const std::string& name);
SpriteArtResult ParseSpriteArtJson(const nlohmann::json& root, const std::string& source,
                                   const std::string& name);

// Draws the picture: anti-aliased shapes over a transparent canvas of PixelWidth ×
// PixelHeight, straight alpha. Transparent pixels take the colour of their neighbours, so
// filtering never rims a sprite in black.
Image RasterizeSpriteArt(const SpriteArt& art);

}  // namespace tv::gfx
