// Sprite renderers: a scene names its pictures by file, and a missing or broken one is a load
// error naming the scene file, the object, the field and the picture's own fault; in a window
// a sprite draws its picture where its object is, on its layer (checked pixel by pixel).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/RenderTarget.h"
#include "platform/view/DrawInto.h"
#include "platform/view/Sprites.h"
#include "platform/view/View.h"

namespace tv {
namespace {

// Loads small JSON scenes, or builds objects in code, and checks the sprite pictures they name
// from three sides: the renderer's fields and the log, the pixels of a drawn frame, and the
// textures the renderer holds. The tests on this fixture need no window: each loads a scene
// through Load and reads the result from the engine or the Log. Those on RendererWindow connect an
// engine to the fixture's renderer, and where a picture has to be drawn they step it one frame at
// a time. They take the renderer away from the engine again before they end.
class SpritesTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::Clear(); }
    // Runs even when an ASSERT ends the test early, so a test that points Assets at its own folder
    // cannot leave the next one there.
    void TearDown() override { Assets::SetFolder(folder_); }
    bool Load(const std::string& text) {
        // "test.json" is only a label for the text, and the load errors checked below begin with
        // it.
        return engine.LoadSceneFromJson("Test", Json::parse(text), "test.json");
    }
    Engine engine;
    // Read while the fixture is built, before a test body can change the folder.
    std::string folder_ = Assets::Folder();
};

TEST_F(SpritesTest, AShippedPictureIsReadOnceForEveryRendererThatNamesIt) {
    ASSERT_TRUE(Load(R"({"objects": [
        {"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "mini/Coin", "order": 3}]},
        {"name": "B", "components": [{"type": "SpriteRenderer", "sprite": "mini/Coin", "size": [80, 0]}]}]})"));
    auto* a = engine.Find("A")->GetComponent<SpriteRenderer>();
    auto* b = engine.Find("B")->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(a->sprite);
    EXPECT_EQ(a->sprite, b->sprite) << "one picture, shared";
    EXPECT_EQ(a->sprite->name, "mini/Coin");
    EXPECT_EQ(a->order, 3);
    EXPECT_EQ(a->DrawnSize().x, a->sprite->size.x) << "no size: the picture's own";
    // A side of 0 means "not given": with 80 by 0, a picture of 40 by 20 would be drawn 80 by 40.
    const Vector2 sized = b->DrawnSize();
    EXPECT_FLOAT_EQ(sized.x, 80);
    EXPECT_FLOAT_EQ(sized.y, 80 * a->sprite->size.y / a->sprite->size.x)
        << "one side given keeps the proportions";
}

TEST_F(SpritesTest, AMissingOrBrokenPictureIsALoadErrorNamingWhereAndWhat) {
    EXPECT_FALSE(Load(R"({"objects": [{"name": "Plane", "children": [
        {"name": "Body", "components": [{"type": "SpriteRenderer", "sprite": "mini/NoSuchPicture"}]}]}]})"));
    EXPECT_TRUE(Log::Contains(
        "test.json: object \"Plane/Body\": field \"sprite\": no sprite named \"mini/NoSuchPicture\""))
        << "the scene file, the object and the field";
    // Emptied between loads, so that a message from the first failure cannot satisfy the check on
    // the second.
    Log::Clear();
    EXPECT_FALSE(Load(
        R"({"objects": [{"name": "X", "components": [{"type": "SpriteRenderer", "sprite": "../scenes/Menu"}]}]})"));
    EXPECT_TRUE(Log::Contains("\"../scenes/Menu\" is not a sprite name"))
        << "a name never leaves the sprite folder";

    // A designer's copy of the assets with a picture whose second shape is wrong.
    const auto dir =
        std::filesystem::temp_directory_path() / ("tolvara-sprites-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sprites" / "mine");
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before the load reads it. The sprite name "mine/Bad" leads to this file under the asset
    // folder's "sprites".
    std::ofstream(dir / "sprites" / "mine" / "Bad.json")
        << R"({"size": [10, 10], "shapes": [{"circle": [0, 0], "radius": 2, "color": "#ffffff"},
                                              {"circle": [0, 0], "radius": 0, "color": "#ffffff"}]})";
    Assets::SetFolder(dir.string());
    Log::Clear();
    EXPECT_FALSE(Load(
        R"({"objects": [{"name": "Y", "components": [{"type": "SpriteRenderer", "sprite": "mine/Bad"}]}]})"));
    // The index counts from 0, so shapes[1] is the second circle; the first is valid and must not
    // be the one named.
    EXPECT_TRUE(Log::Contains(
        "test.json: object \"Y\": field \"sprite\": " + (dir / "sprites/mine/Bad.json").string() +
        ": shapes[1].radius: must be above 0 (got 0)"))
        << "the picture's file, shape and field too";
    std::filesystem::remove_all(dir);
}

using RendererWindow = gfx::testing::RenderFixture;

// A picture made in code: a red disc filling its square.
std::shared_ptr<gfx::SpriteArt> Disc(const char* name, const char* colour) {
    // The radius of 2 reaches the middle of each side of the 4 by 4 square and leaves the corners
    // empty. The colour is pasted into the JSON as it stands, so it has to be text the picture
    // format reads, such as "#ff0000".
    gfx::SpriteArtResult r = gfx::ParseSpriteArt(
        std::string(
            R"({"size": [4, 4], "pixelsPerUnit": 16, "shapes": [{"circle": [0, 0], "radius": 2, "color": ")") +
            colour + R"("}]})",
        name, name);
    // EXPECT and not ASSERT, because a gtest ASSERT can only be used in a function that returns
    // void.
    EXPECT_TRUE(r.ok) << r.error;
    return std::make_shared<gfx::SpriteArt>(r.art);
}

TEST_F(RendererWindow, ASpriteDrawsItsPictureAtItsObjectOnItsLayer) {
    constexpr int W = 200, H = 200;
    std::string error;
    auto target = gfx::RenderTarget::Create(W, H, &error);
    ASSERT_TRUE(target) << error;
    Engine engine;
    engine.input().screenWidth = W;
    engine.input().screenHeight = H;
    SceneObject* cam = engine.CreateObject("Camera");
    cam->transform().setPosition({0, 0, -10});
    auto* c = cam->AddComponent<Camera>();
    c->orthographic = true;
    c->orthographicSize = 5;  // 10 units tall: 20 pixels a unit
    c->clearFlags = CameraClear::SolidColor;
    // Plain green is the colour of none of the discs, so a green pixel below means that nothing
    // was drawn there.
    c->backgroundColor = Color{0, 1, 0, 1};
    auto sprite = [&](const char* name, Vector3 at, std::shared_ptr<gfx::SpriteArt> art, int order) {
        SceneObject* o = engine.CreateObject(name);
        o->transform().setPosition(at);
        auto* s = o->AddComponent<SpriteRenderer>();
        s->sprite = std::move(art);
        s->order = order;
        return s;
    };
    // Red is created before Blue but has the higher order, and both lie at z = 0. If creation
    // order decided, Blue would cover it, so the overlap really tests the order field.
    sprite("Red", {-2, 0, 0}, Disc("test/Red", "#ff0000"), 1);
    // Half over the red disc, but on a lower layer: the red one covers it.
    sprite("Blue", {0, 0, 0}, Disc("test/Blue", "#0000ff"), 0);
    // Scaled to twice its size and on top of everything.
    SpriteRenderer* white = sprite("White", {2.5f, 3, 0}, Disc("test/White", "#ffffff"), 5);
    // Half scale brings the radius from 2 units to 1: the disc spans x from 1.5 to 3.5 and y from
    // 2 to 4.
    white->transform().setLocalScale({0.5f, 0.5f, 1});

    test::DrawInto(engine, *renderer, *target, W, H);
    engine.input().BeginFrame();
    engine.Step(1.0 / 60.0);
    // The render system was given plain pointers to the renderer and the target, so it is
    // disconnected once the frame is drawn. The target still holds the picture for ReadPixels.
    engine.System<RenderSystem>().SetRenderer(nullptr, {});
    gfx::Image img = target->ReadPixels();
    ASSERT_EQ(img.width, W);
    // World (x, y) to picture pixels: the centre is (100, 100), 20 pixels a unit, rows down.
    auto at = [&](float x, float y) { return img.Get(int(100 + x * 20), int(100 - y * 20)); };
    // Each colour channel may be off by less than 0.1; alpha is not compared.
    auto is = [](gfx::Rgba c, float r, float g, float b) {
        return std::abs(c.r - r) < 0.1f && std::abs(c.g - g) < 0.1f && std::abs(c.b - b) < 0.1f;
    };
    EXPECT_TRUE(is(at(-2, 0), 1, 0, 0)) << "the red disc at its object";
    // This point is 1.5 units from the red centre and 0.5 from the blue one, so both discs cover
    // it and only the layer decides.
    EXPECT_TRUE(is(at(-0.5f, 0), 1, 0, 0)) << "over the blue one, a layer below";
    EXPECT_TRUE(is(at(1.2f, 0), 0, 0, 1)) << "the blue disc where the red one is not";
    // From the red centre this is 1.7 units left and 1.7 up, about 2.4 away: outside the radius of
    // 2 but still inside the square.
    EXPECT_TRUE(is(at(-3.7f, 1.7f), 0, 1, 0)) << "the disc's corner shows the sky: a picture, not a square";
    EXPECT_TRUE(is(at(2.5f, 3), 1, 1, 1)) << "the scaled white disc";
    // 1.3 units above the white centre: past the radius of 1, though a disc at full scale would
    // still cover it.
    EXPECT_TRUE(is(at(2.5f, 4.3f), 0, 1, 0)) << "at half size it ends one unit out";
    EXPECT_TRUE(is(at(-4, -4), 0, 1, 0));
}

// A scene's pictures are drawn by name: they stay while scenes draw them and go once one
// that does not has drawn its first frame, and come again when a scene needs them again.
TEST_F(RendererWindow, ASceneSpritePicturesGoWithTheScenesThatDrawThem) {
    constexpr int W = 64, H = 64;
    auto target = gfx::RenderTarget::Create(W, H);
    ASSERT_TRUE(target);
    Engine engine;
    test::DrawInto(engine, *renderer, *target, W, H);
    auto frame = [&] {
        engine.input().BeginFrame();
        engine.Step(1.0 / 60.0);
    };
    const Json camera = Json::parse(R"({"name": "Eye", "position": [0, 0, -10],
        "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 50}]})");
    // A null sprite gives a scene with the camera alone. Each call also draws the scene's first
    // frame, which the release of the previous scene's pictures waits for.
    auto scene = [&](const char* name, const char* sprite) {
        Json objects = Json::array({camera});
        if (sprite)
            objects.push_back(
                Json{{"name", "Thing"},
                     {"components", Json::array({Json{{"type", "SpriteRenderer"}, {"sprite", sprite}}})}});
        EXPECT_TRUE(engine.LoadSceneFromJson(name, Json{{"objects", objects}}));
        frame();
    };
    scene("Level", "mini/Coin");
    // FindTexture looks a name up without making anything, so an id here shows that drawing the
    // frame made the picture.
    const gfx::TextureId coin = renderer->FindTexture("mini/Coin");
    ASSERT_NE(coin, 0u);
    scene("Level2", "mini/Coin");
    EXPECT_EQ(renderer->FindTexture("mini/Coin"), coin) << "the next scene draws it too: it stays";
    scene("Empty", nullptr);
    // A second frame, after the one scene() has drawn, before the picture must be gone.
    frame();
    EXPECT_EQ(renderer->FindTexture("mini/Coin"), 0u) << "no scene draws it any more";
    // The name and the texture behind it are checked separately: forgetting the name alone would
    // leave the texture held.
    EXPECT_FALSE(renderer->HasTexture(coin));
    scene("Level3", "mini/Coin");
    EXPECT_NE(renderer->FindTexture("mini/Coin"), 0u) << "made again when it is needed";
    engine.System<RenderSystem>().SetRenderer(nullptr, {});
}

TEST_F(RendererWindow, InterfaceAndParticlesTakeSpriteArtByName) {
    tv::Engine engine;
    engine.System<RenderSystem>().SetRenderer(renderer.get(), [](int& w, int& h) { w = h = 64; });
    Log::Clear();
    // No scene is loaded and no frame drawn here: asking for the name is enough to make the
    // picture.
    const gfx::TextureId coin = renderer->NamedTexture("mini/Coin");
    EXPECT_NE(coin, 0u);
    EXPECT_EQ(renderer->FindTexture("mini/Coin"), coin);
    EXPECT_EQ(renderer->NamedTexture("mini/Coin"), coin) << "made once";
    // An unknown name gives 0, the id of no texture, and a log message instead of a failure.
    EXPECT_EQ(renderer->NamedTexture("mini/NoSuchPicture"), 0u);
    EXPECT_TRUE(Log::Contains("Unknown texture \"mini/NoSuchPicture\""));
    engine.System<RenderSystem>().SetRenderer(nullptr, {});
}

}  // namespace
}  // namespace tv
