// A picture to look at rather than a check: a fogged valley with an airfield, a plane
// from its model file, trees, smoke and a few interface panels. Disabled so ctest skips
// it; run it by hand:
//   DISPLAY=:0 tolvara_tests --gtest_also_run_disabled_tests --gtest_filter='RenderDemo.*'
// It writes render_demo.png (or $TOLVARA_DEMO_PNG).

#include <cmath>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/HeightField.h"
#include "platform/render/Model.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/RenderTarget.h"

namespace tv::gfx {
namespace {

using RenderDemo = testing::RenderFixture;

// Scale acts first, then rotation, then the move to p, so p stays in world units whatever the
// scale.
glm::mat4 At(glm::vec3 p, glm::vec3 eulerDegrees = glm::vec3(0), float scale = 1) {
    return glm::translate(glm::mat4(1), p) * EulerDegreesToMatrix(eulerDegrees) *
           glm::scale(glm::mat4(1), glm::vec3(scale));
}

// Meshes and smoke are prepared first, the 3D scene is drawn between BeginView and EndView, the
// overlay goes on top of it, and the pixels are read back after EndFrame.
TEST_F(RenderDemo, DISABLED_FoggedValleyWithPanel) {
    const int W = 1280, H = 720;
    auto target = RenderTarget::Create(W, H);
    ASSERT_TRUE(target);
    Renderer& r = *renderer;

    HeightFieldDesc terrain;
    terrain.cells = 96;
    terrain.size = 1600;
    terrain.height = 190;
    terrain.seed = 7;
    terrain.frequency = 4;
    terrain.flatRadius = 220;
    HeightField field = GenerateHeightField(terrain);
    MeshId ground = r.CreateMesh(MakeHeightFieldMesh(field, {}));
    // Ground height at the middle of the field; the airfield, plane and camera are placed relative
    // to it, so changing the terrain moves them together.
    const float base = field.Sample(0, 0);

    ModelResult plane = LoadModelFile(std::string(TOLVARA_ASSET_DIR) + "/models/PropPlane.json");
    ModelResult tree = LoadModelFile(std::string(TOLVARA_ASSET_DIR) + "/models/PineTree.json");
    ASSERT_TRUE(plane.ok) << plane.error;
    ASSERT_TRUE(tree.ok) << tree.error;
    // One merged mesh with the part colours in its vertices lets each tree be a single DrawMesh
    // call with a plain Material.
    MeshId treeMesh = r.CreateMesh(tree.model.BuildMergedMesh());
    MeshId runway = r.CreateMesh(MakePlane({30, 420}, 1));
    MeshId ring = r.PrimitiveMesh(MeshDesc{Primitive::Torus, glm::vec3(1), 6, 1, 0.6f, 24, 8, true});
    MeshId box = r.PrimitiveMesh(MeshDesc{Primitive::Box});

    EmitterSettings smoke;
    smoke.rateOverTime = 40;
    smoke.startLifetimeMin = 2;
    smoke.startLifetimeMax = 3;
    smoke.startSpeedMin = 2;
    smoke.startSpeedMax = 4;
    smoke.startSizeMin = 1.5f;
    smoke.startSizeMax = 2.5f;
    smoke.endSizeScale = 3;
    smoke.startColorA = Rgba(0.95f, 0.95f, 0.95f, 0.55f);
    smoke.startColorB = Rgba(0.8f, 0.82f, 0.85f, 0.45f);
    smoke.coneAngle = 15;
    // Pulls sideways and slightly up rather than down, so the smoke drifts to +x as it rises.
    smoke.gravity = {1.5f, 0.6f, 0};
    ParticleEmitter chimney(smoke);
    chimney.Play();
    // Particles leave along local +z, and a pitch of -90 turns that to straight up. The height,
    // base + 14, is the top of the chimney box drawn below.
    glm::mat4 chimneyAt = At({-34, base + 14, 70}, {-90, 0, 0});
    // Runs 3 s, the longest lifetime, so the plume is fully developed before the single frame is
    // drawn.
    for (int i = 0; i < 150; ++i) chimney.Step(1.0f / 50.0f, chimneyAt);

    Environment env;
    env.fog = FogMode::Linear;
    env.fogStart = 250;
    // Fog is complete at 1300, short of the view's far plane at 2000, so terrain fades out before
    // it is clipped; at 775 it is halfway.
    env.fogEnd = 1300;
    env.fogColor = env.skyHorizon;
    env.lightDirection = glm::normalize(glm::vec3(-0.5f, -0.55f, 0.65f));

    glm::vec3 eye(11, base + 6.5f, -78);
    View view = PerspectiveView(eye, LookRotation(glm::vec3(-2, base + 6, 0) - eye), 55, float(W) / float(H),
                                0.3f, 2000);

    r.BeginFrame(0, 0, target.get());
    r.BeginView(view, env);
    r.DrawMesh(ground, glm::mat4(1), Material{});
    Material tarmac;
    tarmac.texture = r.NamedTexture("runway");
    tarmac.textureScale = {1, 4};
    // Lifted 0.12 above the ground so the two surfaces do not fight for depth.
    r.DrawMesh(runway, At({0, base + 0.12f, 60}), tarmac);
    // Trees around the field, not on the runway.
    uint32_t seed = 11;
    // A small generator that relies on unsigned wraparound. The top 24 bits fit a float exactly,
    // and dividing by 2^24 gives 0 up to but not including 1. The fixed start value repeats the
    // layout from run to run.
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24);
    };
    for (int i = 0; i < 500; ++i) {
        float x = (rnd() - 0.5f) * 1400, z = (rnd() - 0.3f) * 1300;
        // The runway spans x -15 to 15 and z -150 to 270, so this leaves 25 clear at the sides and
        // 50 at the ends. Skipped positions are not retried, so fewer than 500 trees may appear.
        if (std::abs(x) < 40 && z > -200 && z < 320) continue;
        float y = field.Sample(x, z);
        r.DrawMesh(treeMesh, At({x, y - 0.2f, z}, {0, rnd() * 360, 0}, 0.8f + rnd() * 0.9f), Material{});
    }
    // A hangar with a chimney.
    Material wall{Hex(0xe9e2d0)}, roof{Hex(0x4f6d8c)}, door{Hex(0x5a5f66)};
    // Scaling on the right of At stretches the box along its own axes about its centre: height 10
    // centred at base + 5 rests on base.
    r.DrawMesh(box, At({-45, base + 5, 70}) * glm::scale(glm::mat4(1), {22, 10, 30}), wall);
    r.DrawMesh(box, At({-45, base + 10.6f, 70}) * glm::scale(glm::mat4(1), {24, 1.2f, 32}), roof);
    r.DrawMesh(box, At({-33.9f, base + 4, 70}) * glm::scale(glm::mat4(1), {0.4f, 8, 18}), door);
    r.DrawMesh(box, At({-34, base + 12, 70}) * glm::scale(glm::mat4(1), {1.6f, 4, 1.6f}), door);
    // The plane on the runway, ready to go, and the first checkpoint ring in the air.
    r.DrawModel(plane.model, At({4, base + 1.7f, -60}, {-4, 8, 0}));
    Material gold{Hex(0xffc93c, 0.85f)};
    gold.blend = Blend::Alpha;
    gold.lit = true;
    r.DrawMesh(ring, At({-4, base + 16, 10}, {90, 10, 0}), gold);
    ParticleLook smokeLook;
    // Smoke positions are already in world space, so no matrix is passed.
    r.DrawParticles(chimney.Particles(), smokeLook);
    r.EndView();

    r.BeginOverlay();
    Quad panel;
    panel.rect = Rect{32, 28, 440, 156};
    panel.color = Rgba(0.08f, 0.12f, 0.2f, 0.72f);
    panel.cornerRadius = 22;
    r.DrawQuad(panel);
    TextStyle title;
    title.face = FontFace::Bold;
    title.size = 38;
    r.DrawText("Level 5", Rect{60, 44, 380, 50}, title);
    TextStyle body;
    body.size = 21;
    body.color = Rgba(0.86f, 0.91f, 1.0f, 1);
    r.DrawText("Take off, fly through the rings over the valley and land back on the runway.",
               Rect{60, 94, 390, 80}, body);

    // Coins, top right, with a radial timer ring.
    Quad coins = panel;
    coins.rect = Rect{W - 262.0f, 28, 230, 64};
    coins.cornerRadius = 32;
    r.DrawQuad(coins);
    Quad coin;
    coin.rect = Rect{W - 254.0f, 36, 48, 48};
    coin.cornerRadius = 24;
    coin.color = Hex(0xffc93c);
    r.DrawQuad(coin);
    Quad ring2 = coin;
    ring2.rect = Rect{W - 250.0f, 40, 40, 40};
    ring2.color = Hex(0xd99a1e);
    ring2.outlineWidth = 4;
    ring2.fill = FillMethod::Radial360;
    ring2.fillOrigin = FillOrigin::Top;
    // 0.7 of a full turn is 252 degrees, starting at the top.
    ring2.fillAmount = 0.7f;
    r.DrawQuad(ring2);
    TextStyle money = title;
    money.size = 32;
    money.alignH = AlignH::Right;
    money.alignV = AlignV::Middle;
    r.DrawText("12,450", Rect{W - 200.0f, 28, 148, 64}, money);

    // Throttle bar with a horizontal fill.
    Quad track;
    track.rect = Rect{32, H - 70.0f, 360, 26};
    track.cornerRadius = 13;
    track.color = Rgba(0.08f, 0.12f, 0.2f, 0.6f);
    r.DrawQuad(track);
    Quad fill = track;
    fill.color = Hex(0x5ad17a);
    fill.fill = FillMethod::Horizontal;
    // 0.62 of the 360 width covers about 223; the label below is fixed text and has to be changed
    // along with it.
    fill.fillAmount = 0.62f;
    r.DrawQuad(fill);
    TextStyle small = body;
    small.size = 18;
    small.color = Rgba(1);
    small.effect = TextEffect::Shadow;
    r.DrawText("THROTTLE 62%", Rect{32, H - 104.0f, 360, 30}, small);

    // Take-off button, bottom right, text outlined so it reads over the sky too.
    Quad button;
    button.rect = Rect{W - 300.0f, H - 110.0f, 260, 76};
    button.cornerRadius = 38;
    button.color = Hex(0xff7a3d);
    r.DrawQuad(button);
    // Copies the button's rect and corners so the border follows its edge, and is drawn second so
    // it lies on top.
    Quad rim = button;
    rim.color = Rgba(1, 1, 1, 0.85f);
    rim.outlineWidth = 3;
    r.DrawQuad(rim);
    TextStyle cta = title;
    cta.size = 34;
    cta.alignH = AlignH::Center;
    cta.alignV = AlignV::Middle;
    cta.effect = TextEffect::Outline;
    cta.effectColor = Rgba(0.45f, 0.15f, 0.02f, 0.9f);
    r.DrawText("TAKE OFF", button.rect, cta);
    r.EndOverlay();
    r.EndFrame();

    Image img = target->ReadPixels();
    const char* out = std::getenv("TOLVARA_DEMO_PNG");
    // An empty variable counts as unset.
    std::string path = out && *out ? out : "render_demo.png";
    std::string error;
    ASSERT_TRUE(SavePng(img, path, &error)) << error;
    std::printf("wrote %s (%d draw calls, %d meshes, %d culled, %d quads)\n", path.c_str(),
                r.Stats().drawCalls, r.Stats().meshesDrawn, r.Stats().meshesCulled, r.Stats().quads);
}

}  // namespace
}  // namespace tv::gfx
