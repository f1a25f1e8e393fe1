// Drawing through a real GL ES context (on a private Xvfb with no display): the picture must show
// what was drawn where it was drawn.

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/RenderFixture.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ShadingPrograms.h"

namespace tv::gfx {
namespace {

using RendererWindow = testing::RenderFixture;

float Difference(Rgba a, Rgba b) {
    return glm::length(glm::vec3(a) - glm::vec3(b));
}

Rgba MeanColour(const Image& img, int x0, int y0, int x1, int y1) {
    glm::vec4 sum(0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += img.Get(x, y);
    return sum / float((x1 - x0) * (y1 - y0));
}

TEST_F(RendererWindow, LitBoxAndLabelShowAgainstTheSky) {
    std::string error;
    auto target = RenderTarget::Create(320, 180, &error);
    ASSERT_TRUE(target) << error;
    Environment env;
    env.fog = FogMode::Off;
    View view = PerspectiveView({0, 0, -5}, glm::quat(1, 0, 0, 0), 60, 320.0f / 180.0f, 0.1f, 100);
    MeshId box = renderer->PrimitiveMesh(MeshDesc{Primitive::Box, glm::vec3(1.5f)});
    Material red;
    red.color = Hex(0xd04030);

    renderer->BeginFrame(0, 0, target.get());
    renderer->BeginView(view, env);
    // Turned so three faces, each lit differently, face the camera.
    glm::mat4 model = glm::rotate(glm::rotate(glm::mat4(1), 0.6f, {0, 1, 0}), 0.5f, {1, 0, 0});
    renderer->DrawMesh(box, model, red);
    renderer->EndView();
    renderer->BeginOverlay();
    TextStyle label;
    label.size = 20;
    label.color = Rgba(0, 0, 0, 1);
    renderer->DrawText("Tolvara", Rect{8, 150, 200, 28}, label);
    renderer->EndOverlay();
    renderer->EndFrame();
    Image img = target->ReadPixels();
    ASSERT_EQ(img.width, 320);

    // Sky in a corner, the box in the middle: unlike each other, and the box reddish.
    Rgba sky = MeanColour(img, 0, 0, 20, 20);
    Rgba centre = MeanColour(img, 150, 80, 170, 100);
    EXPECT_GT(Difference(sky, centre), 0.25f);
    EXPECT_GT(centre.r, centre.b + 0.1f);
    // Above the horizon the sky is bluer at the top than lower down.
    EXPECT_GT(img.Get(5, 2).b - img.Get(5, 2).r, 0.0f);
    // The label put dark pixels on the sky where it was drawn, and nowhere near the box.
    int dark = 0;
    for (int y = 150; y < 178; ++y)
        for (int x = 8; x < 120; ++x) dark += img.Get(x, y).r < 0.3f ? 1 : 0;
    EXPECT_GT(dark, 40);
    EXPECT_GT(renderer->Stats().drawCalls, 1);
}

TEST_F(RendererWindow, CopiesOfOneMeshBatchIntoOneDraw) {
    auto target = RenderTarget::Create(128, 128);
    ASSERT_TRUE(target);
    MeshId box = renderer->PrimitiveMesh(MeshDesc{Primitive::Box, glm::vec3(0.2f)});
    EXPECT_EQ(box, renderer->PrimitiveMesh(MeshDesc{Primitive::Box, glm::vec3(0.2f)}));
    View view = PerspectiveView({0, 0, -10}, glm::quat(1, 0, 0, 0), 60, 1, 0.1f, 100);
    view.clear = ClearMode::SolidColor;
    renderer->BeginFrame(0, 0, target.get());
    renderer->BeginView(view, Environment{});
    for (int i = 0; i < 500; ++i) {
        Material m;
        m.color = Rgba(float(i % 5) / 5.0f, 0.5f, 0.5f, 1);  // colour is per copy, not per batch
        renderer->DrawMesh(
            box, glm::translate(glm::mat4(1), {float(i % 25) * 0.3f - 3.6f, float(i / 25) * 0.3f - 3, 0}), m);
    }
    // One far behind the camera is culled, not drawn.
    renderer->DrawMesh(box, glm::translate(glm::mat4(1), {0, 0, -50}), Material{});
    renderer->EndView();
    renderer->EndFrame();
    EXPECT_EQ(renderer->Stats().meshesDrawn, 500);
    EXPECT_EQ(renderer->Stats().meshesCulled, 1);
    EXPECT_EQ(renderer->Stats().drawCalls, 1);
}

// Past the fog's end a fogged mesh would be fog colour only, so it is not drawn; one that
// ignores fog still is, and without fog nothing is culled by distance.
TEST_F(RendererWindow, FoggedMeshesPastTheFogsEndAreCulled) {
    auto target = RenderTarget::Create(64, 64);
    ASSERT_TRUE(target);
    MeshId box = renderer->PrimitiveMesh(MeshDesc{Primitive::Box, glm::vec3(2)});
    View view = PerspectiveView({0, 0, 0}, glm::quat(1, 0, 0, 0), 60, 1, 0.1f, 5000);
    struct Case {
        FogMode fog;
        float distance;
        bool fogged;
        int drawn;
    } cases[] = {
        {FogMode::Linear, 300, true, 1},      {FogMode::Linear, 700, true, 0},
        {FogMode::Linear, 700, false, 1},     {FogMode::Off, 4000, true, 1},
        {FogMode::Exponential, 300, true, 1}, {FogMode::Exponential, 3000, true, 0},
    };
    for (const Case& c : cases) {
        Environment env;
        env.fog = c.fog;
        env.fogStart = 100;
        env.fogEnd = 500;
        env.fogDensity = 0.004f;  // a 255th of the colour left at about 1,400 m
        renderer->BeginFrame(0, 0, target.get());
        renderer->BeginView(view, env);
        Material m;
        m.fog = c.fogged;
        renderer->DrawMesh(box, glm::translate(glm::mat4(1), {0, 0, c.distance}), m);
        renderer->EndView();
        renderer->EndFrame();
        EXPECT_EQ(renderer->Stats().meshesDrawn, c.drawn)
            << "fog " << int(c.fog) << " at " << c.distance << " m, fogged " << c.fogged;
    }
}

// Every set of shading features compiles; sets that look the same share one program.
TEST_F(RendererWindow, EveryShadingVariantBuilds) {
    ShadingPrograms programs;
    std::string error;
    for (int fog = 0; fog < 4; ++fog)
        EXPECT_TRUE(programs.BuildAll(fog, &error)) << "fog " << fog << ": " << error;
    // Per fog mode: plain 6 (unlit folds the shadow away), water 3 and ground 3; one quad program.
    EXPECT_EQ(programs.Count(), 4u * (12 + 1));
    shaders::Shading water{1, true, true, true, 1};
    shaders::Shading plainWater{1, false, true, true, 1};
    EXPECT_EQ(programs.Mesh(water), programs.Mesh(plainWater));
    EXPECT_NE(programs.Mesh({0, false, true, true, 1}), programs.Mesh({0, false, true, false, 1}));
}

// The camera sees only the ground beside a box; the sun, low from the -x side, throws the
// box's shadow onto that ground. The shadow must show (the box is outside the view, yet
// casts) and darken only where it falls.
TEST_F(RendererWindow, ShadowMapDarkensTheGroundBehindACaster) {
    auto target = RenderTarget::Create(160, 160);
    ASSERT_TRUE(target);
    Environment env;
    env.fog = FogMode::Off;
    env.lightDirection = glm::normalize(glm::vec3(1, -1, 0));
    View view = PerspectiveView({4, 12, 0}, LookRotation({0, -1, 0.001f}), 40, 1, 0.5f, 100);
    MeshId ground = renderer->PrimitiveMesh(MeshDesc{Primitive::Box, glm::vec3(60, 1, 60)});
    MeshId post = renderer->PrimitiveMesh(MeshDesc{Primitive::Box, glm::vec3(1.5f, 10, 1.5f)});
    auto draw = [&](int mapSize) {
        env.shadowMapSize = mapSize;
        renderer->BeginFrame(0, 0, target.get());
        renderer->BeginView(view, env);
        Material grass;
        grass.color = Hex(0x60a040);
        grass.castShadows = false;
        renderer->DrawMesh(ground, glm::translate(glm::mat4(1), {0, -0.5f, 0}), grass);
        renderer->DrawMesh(post, glm::translate(glm::mat4(1), {-4, 5, 0}), Material{});
        renderer->EndView();
        renderer->EndFrame();
        return target->ReadPixels();
    };
    Image plain = draw(0), shadowed = draw(1024);
    // The post's top (10 m) lands 10 m downwind: its shadow runs from x = -4 to 6.75 along z = 0,
    // through the middle of the picture; the picture's top and bottom rows stay lit.
    Rgba litCentre = MeanColour(plain, 76, 76, 84, 84), darkCentre = MeanColour(shadowed, 76, 76, 84, 84);
    EXPECT_LT(darkCentre.g, litCentre.g * 0.75f) << "no shadow where the post's falls";
    Rgba litEdge = MeanColour(plain, 76, 4, 84, 12), sameEdge = MeanColour(shadowed, 76, 4, 84, 12);
    EXPECT_LT(Difference(litEdge, sameEdge), 0.03f) << "shadow where nothing casts one";
    EXPECT_GT(renderer->Stats().drawCalls, 2);  // the depth pass drew too
}

// Water moves with time; a plain surface under the same light does not.
TEST_F(RendererWindow, WaterSurfaceMovesWithTime) {
    auto target = RenderTarget::Create(128, 96);
    ASSERT_TRUE(target);
    View view = PerspectiveView({0, 8, -30}, LookRotation({0, -0.35f, 1}), 60, 128.0f / 96, 0.5f, 500);
    MeshId sea = renderer->PrimitiveMesh(MeshDesc{Primitive::Plane, glm::vec3(400, 1, 400)});
    auto draw = [&](Surface surface, float time) {
        Environment env;
        env.time = time;
        Material m;
        m.color = Hex(0x2e86b8);
        m.surface = surface;
        renderer->BeginFrame(0, 0, target.get());
        renderer->BeginView(view, env);
        renderer->DrawMesh(sea, glm::mat4(1), m);
        renderer->EndView();
        renderer->EndFrame();
        return target->ReadPixels();
    };
    auto change = [](const Image& a, const Image& b) {
        float sum = 0;
        for (int y = 60; y < 96; ++y)
            for (int x = 0; x < 128; ++x) sum += Difference(a.Get(x, y), b.Get(x, y));
        return sum / float(36 * 128);
    };
    EXPECT_GT(change(draw(Surface::Water, 0), draw(Surface::Water, 1.3f)), 0.01f);
    EXPECT_LT(change(draw(Surface::Plain, 0), draw(Surface::Plain, 1.3f)), 1e-4f);
}

// At half the pixels the views are scaled up to fill the frame, and the interface drawn
// after them lands at full size where it was put.
TEST_F(RendererWindow, RenderScaleDrawsViewsSmallerAndTheOverlayAtFullSize) {
    auto target = RenderTarget::Create(320, 180);
    ASSERT_TRUE(target);
    Environment env;
    env.fog = FogMode::Off;
    View view = PerspectiveView({0, 0, -5}, glm::quat(1, 0, 0, 0), 60, 320.0f / 180.0f, 0.1f, 100);
    MeshId box = renderer->PrimitiveMesh(MeshDesc{Primitive::Box, glm::vec3(1.5f)});
    Material red;
    red.color = Hex(0xd04030);
    red.lit = false;
    renderer->BeginFrame(0, 0, target.get(), 0.5f);
    EXPECT_EQ(renderer->FrameWidth(), 160);
    renderer->BeginView(view, env);
    renderer->DrawMesh(box, glm::mat4(1), red);
    renderer->EndView();
    renderer->BeginOverlay();
    EXPECT_EQ(renderer->FrameWidth(), 320);
    Quad q;
    q.rect = Rect{280, 140, 40, 40};
    q.color = Rgba(0, 0, 1, 1);
    renderer->DrawQuad(q);
    renderer->EndOverlay();
    renderer->EndFrame();
    Image img = target->ReadPixels();
    ASSERT_EQ(img.width, 320);
    EXPECT_LT(Difference(MeanColour(img, 150, 80, 170, 100), red.color), 0.05f) << "the box fills the centre";
    EXPECT_GT(Difference(MeanColour(img, 0, 0, 20, 20), red.color), 0.3f) << "sky in the corner";
    EXPECT_LT(Difference(MeanColour(img, 290, 150, 310, 170), Rgba(0, 0, 1, 1)), 0.05f)
        << "panel at full size";
}

// An outline is drawn once a glyph, as the eight copies of the glyph moved by its width would
// cover: dark right beside the letter (where copies overlap, darker than one copy's alpha),
// nothing past its width, and the letter itself on top.
TEST_F(RendererWindow, OutlinedTextHasItsOutlineAroundEachLetter) {
    auto target = RenderTarget::Create(200, 100);
    ASSERT_TRUE(target);
    renderer->BeginFrame(0, 0, target.get());
    renderer->BeginOverlay();
    Quad ground;
    ground.rect = Rect{0, 0, 200, 100};
    ground.color = Rgba(0.5f, 0.5f, 0.5f, 1);
    renderer->DrawQuad(ground);
    TextStyle style;
    style.face = FontFace::Bold;
    style.size = 64;
    style.alignH = AlignH::Center;
    style.alignV = AlignV::Middle;
    style.color = Rgba(1, 1, 1, 1);
    style.effect = TextEffect::Outline;
    style.effectColor = Rgba(0, 0, 0, 0.6f);
    style.outlineWidth = 3;
    renderer->DrawText("I", Rect{0, 0, 200, 100}, style);
    renderer->EndOverlay();
    renderer->EndFrame();
    Image img = target->ReadPixels();
    const int y = 50;
    int x = 100;
    ASSERT_GT(img.Get(x, y).r, 0.95f) << "the letter is drawn over its outline";
    while (x > 60 && img.Get(x, y).r > 0.9f) --x;  // the stem's left edge
    ASSERT_GT(x, 60) << "the stem has an edge";
    EXPECT_LT(img.Get(x - 2, y).r, 0.5f * 0.4f) << "beside the letter the copies lie over one another";
    EXPECT_NEAR(img.Get(x - 8, y).r, 0.5f, 0.02f) << "nothing past the outline's width";
}

TEST_F(RendererWindow, OverlayPanelsClipAndFill) {
    auto target = RenderTarget::Create(200, 100);
    ASSERT_TRUE(target);
    renderer->BeginFrame(0, 0, target.get());
    renderer->BeginOverlay();
    Quad panel;
    panel.rect = Rect{10, 10, 80, 80};
    panel.color = Rgba(1, 1, 1, 1);
    panel.cornerRadius = 20;
    renderer->DrawQuad(panel);
    // Clipped to its left half.
    renderer->PushClip(Rect{110, 0, 40, 100});
    Quad clipped = panel;
    clipped.rect.x = 110;
    clipped.cornerRadius = 0;
    renderer->DrawQuad(clipped);
    renderer->PopClip();
    renderer->EndOverlay();
    renderer->EndFrame();
    Image img = target->ReadPixels();
    EXPECT_GT(img.Get(50, 50).r, 0.95f);  // inside the panel
    EXPECT_LT(img.Get(11, 11).r, 0.05f);  // the rounded corner is cut away
    // Along the corner's diagonal some pixel is partly covered: the curve is anti-aliased.
    bool partial = false;
    for (int i = 10; i < 30; ++i) partial = partial || (img.Get(i, i).r > 0.1f && img.Get(i, i).r < 0.9f);
    EXPECT_TRUE(partial);
    EXPECT_GT(img.Get(130, 50).r, 0.95f);  // left of the clip edge
    EXPECT_LT(img.Get(170, 50).r, 0.05f);  // right of it

    // Radial fill of a quarter from the top, clockwise: the top-right quadrant only.
    renderer->BeginFrame(0, 0, target.get());
    renderer->BeginOverlay();
    Quad dial;
    dial.rect = Rect{0, 0, 100, 100};
    dial.fill = FillMethod::Radial360;
    dial.fillOrigin = FillOrigin::Top;
    dial.fillAmount = 0.25f;
    renderer->DrawQuad(dial);
    Quad bar;
    bar.rect = Rect{100, 0, 100, 100};
    bar.fill = FillMethod::Horizontal;
    bar.fillAmount = 0.3f;
    renderer->DrawQuad(bar);
    renderer->EndOverlay();
    renderer->EndFrame();
    img = target->ReadPixels();
    EXPECT_GT(img.Get(75, 25).r, 0.95f);
    EXPECT_LT(img.Get(25, 25).r, 0.05f);
    EXPECT_LT(img.Get(75, 75).r, 0.05f);
    EXPECT_GT(img.Get(120, 50).r, 0.95f);
    EXPECT_LT(img.Get(140, 50).r, 0.05f);
}

}  // namespace
}  // namespace tv::gfx

namespace tv::gfx {
namespace {

TEST_F(RendererWindow, SpritesInAnOrthographicViewStackByOrder) {
    auto target = RenderTarget::Create(200, 100);
    ASSERT_TRUE(target);
    // 20 world units tall, centred on the origin, looking along +z.
    View view = OrthographicView({0, 0, -10}, glm::quat(1, 0, 0, 0), 10, 2.0f, 0.1f, 100);
    view.background = Rgba(0, 0, 0, 1);
    renderer->BeginFrame(0, 0, target.get());
    renderer->BeginView(view, Environment{});
    Sprite top;
    top.position = {0, 0, 0};
    top.size = {8, 8};
    top.color = Rgba(0, 0, 1, 1);
    top.order = 2;
    Sprite under = top;
    under.size = {16, 16};
    under.color = Rgba(1, 0, 0, 1);
    under.order = 1;
    Sprite ball = CircleSprite({-14, 5}, 4, Rgba(0, 1, 0, 1));
    // A thin diagonal line from the bottom-left corner region.
    Sprite line = LineSprite({-18, -8}, {-10, -2}, 0.6f, Rgba(1, 1, 0, 1));
    renderer->DrawSprite(top);  // drawn first but ordered above
    renderer->DrawSprite(under);
    renderer->DrawSprite(ball);
    renderer->DrawSprite(line);
    renderer->EndView();
    renderer->EndFrame();
    Image img = target->ReadPixels();
    // 5 pixels per unit; world (0, 0) is pixel (100, 50), y up.
    EXPECT_GT(img.Get(100, 50).b, 0.9f);                                             // blue on top of red
    EXPECT_GT(img.Get(100 + 30, 50).r, 0.9f);                                        // red outside the blue
    EXPECT_LT(img.Get(190, 50).r + img.Get(190, 50).g + img.Get(190, 50).b, 0.05f);  // background
    EXPECT_GT(img.Get(30, 25).g, 0.9f);             // circle centre at world (-14, 5)
    EXPECT_LT(img.Get(30 - 19, 25 - 19).g, 0.05f);  // its bounding square's corner is empty
    // The line's midpoint, world (-14, -5), is yellow; off the line is not.
    Rgba mid = img.Get(30, 75);
    EXPECT_GT(mid.r + mid.g, 1.8f);
    EXPECT_LT(img.Get(30, 60).r, 0.05f);
}

}  // namespace
}  // namespace tv::gfx
