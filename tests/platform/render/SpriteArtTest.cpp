// Sprite art: the reader refuses a bad file naming the file, the shape and the field; the
// rasteriser lays shapes where their numbers say, smooth at the edges, graded, outlined and
// repeated; and every shipped picture reads and draws.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/SpriteArt.h"

namespace tv::gfx {
namespace {

// Feeds short JSON texts to the sprite reader and checks either the parsed shapes or the exact
// error, then draws parsed art and looks at single pixels. Parse passes the text with a file
// label, which leads error messages, and a separate art name, which ends up in the result. Drawing
// needs a result that is ok, so each test that rasterises checks that first. The last test sends
// the picture files on disk through the same two steps, reading and then drawing.
SpriteArtResult Parse(const std::string& text) {
    return ParseSpriteArt(text, "art.json", "test/Art");
}

TEST(SpriteArtReader, ReadsEveryKindOfShape) {
    SpriteArtResult r =
        Parse(R"({"description": "all of them", "size": [100, 50], "pixelsPerUnit": 3, "shapes": [
        {"polygon": [[-10, 0], [10, 0], [0, 20]], "color": "#ff0000", "outline": "#000000", "outlineWidth": 2},
        {"circle": [5, 5], "radius": 4, "color": "#00ff0080"},
        {"ellipse": [0, 0], "radius": [8, 3], "rotation": 30, "color": "#0000ff", "gradient": "#ffffff"},
        {"rect": [-20, -10, 20, 10], "corner": 4, "outline": "#ffffff", "outlineWidth": 1},
        {"line": [[0, 0], [10, 10], [20, 0]], "width": 2, "color": "#123456",
         "repeat": {"count": [3, 2], "step": [5, 6]}, "comment": "a row"}]})");
    ASSERT_TRUE(r.ok) << r.error;
    const SpriteArt& a = r.art;
    EXPECT_EQ(a.name, "test/Art");
    // The picture is size times pixelsPerUnit: 100 × 3 = 300 wide and 50 × 3 = 150 high.
    EXPECT_EQ(a.PixelWidth(), 300);
    EXPECT_EQ(a.PixelHeight(), 150);
    ASSERT_EQ(a.shapes.size(), 5u);
    EXPECT_EQ(a.shapes[0].kind, ArtShapeKind::Polygon);
    EXPECT_EQ(a.shapes[0].points.size(), 3u);
    EXPECT_FLOAT_EQ(a.shapes[0].outlineWidth, 2);
    // A circle's single radius fills both axes, so it is stored the way an ellipse is.
    EXPECT_EQ(a.shapes[1].radius, glm::vec2(4, 4));
    // The last two hex digits are alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(a.shapes[1].fill.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_TRUE(a.shapes[2].graded);
    EXPECT_FLOAT_EQ(a.shapes[2].rotation, 30);
    // With an outline but no color, the shape is drawn as a rim and has no fill.
    EXPECT_FALSE(a.shapes[3].filled);
    // A rect is written left, bottom, right, top, so max takes the last two numbers.
    EXPECT_EQ(a.shapes[3].max, glm::vec2(20, 10));
    EXPECT_EQ(a.shapes[4].count, glm::ivec2(3, 2));
    EXPECT_EQ(a.shapes[4].step, glm::vec2(5, 6));
}

// Some texts break two rules, and the expected message fixes which is reported. An unknown key at
// the top wins over a bad color inside a shape, and a gradient without a color is named before the
// complaint that the shape draws nothing.
TEST(SpriteArtReader, BadFilesNameTheFileTheShapeAndTheField) {
    struct Case {
        const char* text;
        const char* error;  // the whole message after the file's name
    };
    // The limits are tested with worked sizes. With no pixelsPerUnit given, 1500 × 10 units become
    // 3000 × 20 pixels, so the default is 2. A repeat of 64 × 32 keeps each count within 256 but
    // makes 2048 copies, over the 1024 for one shape. Four shapes of 32 × 32 copies make exactly
    // 4096, which is still allowed, so the error falls on the fifth shape, the 4097th drawn.
    const Case cases[] = {
        {R"({"shapes": [{"circle": [0, 0], "radius": 1, "color": "#ffffff"}]})",
         "size: is needed: [width, height] in world units"},
        {R"({"size": [10, -1], "shapes": [{"circle": [0, 0], "radius": 1, "color": "#ffffff"}]})",
         "size: must have both values above 0"},
        {R"({"size": [10, 10], "shapes": []})", "shapes: must be a list of at least one shape"},
        {R"({"size": [10, 10], "colour": "#ffffff", "shapes": [{"circle": [0, 0], "radius": 1, "color": "#fff"}]})",
         "colour: is not a known key (known: comment, description, pixelsPerUnit, shapes, size)"},
        {R"({"size": [1500, 10], "shapes": [{"circle": [0, 0], "radius": 1, "color": "#ffffff"}]})",
         "pixelsPerUnit: size × pixelsPerUnit gives 3000 × 20 pixels; at most 2048 a side"},
        {R"({"size": [10, 10], "shapes": [{"circle": [1e30, 0], "radius": 1, "color": "#ffffff"}]})",
         "shapes[0].circle[0]: must be from -1000000 to 1000000, got 1e+30"},
        {R"({"size": [10, 10], "shapes": [{"circle": [0, 0], "radius": -3, "color": "#ffffff"}]})",
         "shapes[0].radius: must be above 0 (got -3)"},
        {R"({"size": [10, 10], "shapes": [{"circle": [0, 0], "radius": 1, "color": "#fff"}]})",
         "shapes[0].color: must be \"#rrggbb\" or \"#rrggbbaa\", got \"#fff\""},
        {R"({"size": [10, 10], "shapes": [{"color": "#ffffff"}]})",
         "shapes[0]: needs one of polygon, circle, ellipse, rect or line"},
        {R"({"size": [10, 10], "shapes": [{"circle": [0, 0], "rect": [0, 0, 1, 1], "radius": 1, "color": "#ffffff"}]})",
         "shapes[0]: has both \"circle\" and \"rect\"; a shape is one of them"},
        {R"({"size": [10, 10], "shapes": [{"circle": [0, 0], "radius": 1}]})",
         "shapes[0]: draws nothing: give it a \"color\" or an \"outline\""},
        {R"({"size": [10, 10], "shapes": [{"rect": [0, 0, 1, 1], "color": "#ffffff"},
                                          {"polygon": [[0, 0], [1, "x"], [1, 1]], "color": "#ffffff"}]})",
         "shapes[1].polygon[1][1]: must be a number, got \"x\""},
        {R"({"size": [10, 10], "shapes": [{"polygon": [[0, 0], [1, 1]], "color": "#ffffff"}]})",
         "shapes[0].polygon: must be a list of at least 3 points [x, y]"},
        {R"({"size": [10, 10], "shapes": [{"line": [[0, 0], [1, 1]], "color": "#ffffff"}]})",
         "shapes[0].width: is needed for a line"},
        {R"({"size": [10, 10], "shapes": [{"rect": [2, 0, 1, 1], "color": "#ffffff"}]})",
         "shapes[0].rect: must have its right above its left and its top above its bottom"},
        {R"({"size": [10, 10], "shapes": [{"circle": [0, 0], "radius": 1, "corner": 2, "color": "#ffffff"}]})",
         "shapes[0].corner: belongs to rect shapes only"},
        {R"({"size": [10, 10], "shapes": [{"circle": [0, 0], "radius": 1, "gradient": "#ffffff"}]})",
         "shapes[0].gradient: needs a \"color\" to run from"},
        {R"({"size": [10, 10], "shapes": [{"circle": [0, 0], "radius": 1, "outline": "#ffffff"}]})",
         "shapes[0].outlineWidth: is needed with an \"outline\""},
        {R"({"size": [10, 10], "shapes": [{"circle": [0, 0], "radius": 1, "color": "#ffffff",
                                          "repeat": {"count": 0, "step": [1, 0]}}]})",
         "shapes[0].repeat.count: must be a whole number from 1 to 256, got 0"},
        {R"({"size": [10, 10], "shapes": [{"circle": [0, 0], "radius": 1, "color": "#ffffff", "repeat": {"count": 2}}]})",
         "shapes[0].repeat: needs a \"count\" and a \"step\""},
        {R"({"size": [10, 10], "shapes": [{"circle": [0, 0], "radius": 1, "color": "#ffffff",
                                          "repeat": {"count": [64, 32], "step": [1, 1]}}]})",
         "shapes[0].repeat.count: makes 2048 copies; at most 1024"},
        {R"({"size": [10, 10], "shapes": [
            {"circle": [0, 0], "radius": 1, "color": "#ffffff", "repeat": {"count": [32, 32], "step": [1, 1]}},
            {"circle": [0, 0], "radius": 1, "color": "#ffffff", "repeat": {"count": [32, 32], "step": [1, 1]}},
            {"circle": [0, 0], "radius": 1, "color": "#ffffff", "repeat": {"count": [32, 32], "step": [1, 1]}},
            {"circle": [0, 0], "radius": 1, "color": "#ffffff", "repeat": {"count": [32, 32], "step": [1, 1]}},
            {"circle": [0, 0], "radius": 1, "color": "#ffffff"}]})",
         "shapes[4]: brings the picture to more than 4096 shapes drawn (copies counted)"},
    };
    for (const Case& c : cases) {
        SpriteArtResult r = Parse(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        // The whole message is compared, so rewording an error in the reader means changing it
        // here too.
        EXPECT_EQ(r.error, std::string("art.json: ") + c.error) << c.text;
    }
    // For text cut off in the middle, only the file's name is required in the message; the rest of
    // the wording is left open.
    SpriteArtResult broken = Parse("{\"size\": [10, ");
    EXPECT_FALSE(broken.ok);
    EXPECT_NE(broken.error.find("art.json"), std::string::npos) << broken.error;
    SpriteArtResult missing = LoadSpriteArtFile("/nowhere/Art.json", "Art");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, "/nowhere/Art.json: cannot open the sprite file");
}

// Coordinates are pixels, with row 0 at the top. Art coordinates have their origin in the middle
// of the picture and y up, so the callers convert.
Rgba At(const Image& img, int x, int y) {
    return img.Get(x, y);
}

TEST(SpriteArtRaster, ShapesLandWhereTheirNumbersSay) {
    // 20 × 10 units at 4 pixels a unit; y up in the art, rows top to bottom in the picture.
    SpriteArtResult r = Parse(R"({"size": [20, 10], "pixelsPerUnit": 4, "shapes": [
        {"rect": [-10, -5, 0, 5], "color": "#ff0000"},
        {"circle": [5, 0], "radius": 4, "color": "#0000ff", "outline": "#ffffff", "outlineWidth": 1}]})");
    ASSERT_TRUE(r.ok) << r.error;
    Image img = RasterizeSpriteArt(r.art);
    ASSERT_EQ(img.width, 80);
    ASSERT_EQ(img.height, 40);
    EXPECT_EQ(At(img, 10, 20), Rgba(1, 0, 0, 1)) << "the left half is the red rectangle";
    // The centre (5, 0) lands at x = (5 + 10) × 4 = 60 and y = (5 - 0) × 4 = 20.
    EXPECT_EQ(At(img, 60, 20), Rgba(0, 0, 1, 1)) << "the circle's centre is blue";
    // Its rim (4 units out, 16 pixels) carries the white outline, half a unit either side.
    Rgba rim = At(img, 76, 20);
    EXPECT_GT(rim.r, 0.9f);
    EXPECT_GT(rim.a, 0.9f);
    // The outline reaches 4 + 0.5 units up, which is the top edge of row 2, so row 1 is the
    // nearest clear row above the circle.
    EXPECT_EQ(At(img, 60, 1).a, 0.0f) << "outside every shape stays clear";
    // The circle's edge is smooth: a pixel the rim cuts is partly covered.
    int partial = 0;
    // The scan starts at column 40, where the rectangle ends (x = 0), so the partly covered pixels
    // counted are the circle's.
    for (int x = 40; x < 80; ++x)
        for (int y = 0; y < 40; ++y) {
            float a = At(img, x, y).a;
            if (a > 0.05f && a < 0.95f) ++partial;
        }
    EXPECT_GT(partial, 20);
    // A clear pixel beside a coloured one takes its colour, so filtering brings no dark rim.
    Rgba clear = At(img, 60, 1);
    EXPECT_EQ(clear.a, 0.0f);
    EXPECT_GT(clear.r + clear.g + clear.b, 0.5f);
}

TEST(SpriteArtRaster, GradientsRunDownTheShapeAndRepeatsCopyIt) {
    SpriteArtResult r = Parse(R"({"size": [40, 20], "pixelsPerUnit": 2, "shapes": [
        {"rect": [-20, -10, 20, 10], "color": "#ffffff", "gradient": "#000000"},
        {"rect": [-19, -9, -17, -7], "color": "#ff0000", "repeat": {"count": [4, 2], "step": [10, 8]}}]})");
    ASSERT_TRUE(r.ok) << r.error;
    Image img = RasterizeSpriteArt(r.art);
    // Column 40 is x = 0, between the red copies centred on -8 and 2, so these samples see the
    // gradient alone. Rows 0, 20 and 39 are its top, middle and bottom.
    Rgba top = At(img, 40, 0), bottom = At(img, 40, 39), middle = At(img, 40, 20);
    EXPECT_GT(top.r, 0.95f);
    EXPECT_LT(bottom.r, 0.05f);
    EXPECT_NEAR(middle.r, 0.5f, 0.05f);
    int reds = 0;
    for (int ix = 0; ix < 4; ++ix)
        for (int iy = 0; iy < 2; ++iy) {
            // Each copy's centre: (-18 + 10 ix, -8 + 8 iy) units.
            int px = int((-18.0f + 10.0f * float(ix) + 20.0f) * 2.0f),
                py = int((10.0f - (-8.0f + 8.0f * float(iy))) * 2.0f);
            // A copy's centre falls on a corner between pixels, so the row above it is read. The
            // first copy gives px = 4 and py = 36; its square covers rows 34 to 37, and row 35 is
            // well inside.
            Rgba c = At(img, px, py - 1);
            // Green must be low as well, since the grey behind has equal channels and would pass
            // on red alone where it is light.
            if (c.r > 0.9f && c.g < 0.1f) ++reds;
        }
    EXPECT_EQ(reds, 8);
}

TEST(SpriteArtFiles, EveryShippedPictureReadsAndDraws) {
    const std::filesystem::path root = std::filesystem::path(TOLVARA_ASSET_DIR) / "sprites";
    int read = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") continue;
        // The name is the path below the sprites folder without its extension and with forward
        // slashes on each platform: a/b.json gives a/b.
        const std::string name =
            std::filesystem::relative(entry.path(), root).replace_extension().generic_string();
        SpriteArtResult r = LoadSpriteArtFile(entry.path().string(), name);
        EXPECT_TRUE(r.ok) << r.error;
        // A file that fails is reported and skipped, so one run lists all the bad ones.
        if (!r.ok) continue;
        Image img = RasterizeSpriteArt(r.art);
        int seen = 0;
        // Pixels are four values each with alpha last, so starting at 3 and stepping by 4 visits
        // just the alphas.
        for (size_t i = 3; i < img.pixels.size(); i += 4) seen += img.pixels[i] > 0;
        EXPECT_GT(seen, 0) << name << " draws nothing inside its picture";
        ++read;
    }
    // Without this, an empty folder would pass, as the loop would have checked nothing.
    EXPECT_GT(read, 20);
}

}  // namespace
}  // namespace tv::gfx
