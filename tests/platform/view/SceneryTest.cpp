// Blob shadows under models (on a private Xvfb with no display): with no shadow map at the quality
// level, a tree on the ground gets a dark disc under it found by a ray down to the ground;
// with a shadow map it gets none.

#include "platform/Engine.h"
#include "platform/device/QualitySettings.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/RenderTarget.h"
#include "platform/view/DrawInto.h"
#include "platform/view/View.h"

namespace tv::gfx {
namespace {

using RendererWindow = testing::RenderFixture;

TEST_F(RendererWindow, ModelsGetBlobShadowsOnlyWithoutAShadowMap) {
    constexpr int W = 240, H = 160;
    auto target = RenderTarget::Create(W, H);
    ASSERT_TRUE(target);
    tv::Engine engine;
    engine.input().screenWidth = W;
    engine.input().screenHeight = H;
    SceneObject* ground = engine.CreateObject("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
    auto* grass = ground->AddComponent<MeshRenderer>();
    grass->size = {200, 1, 200};
    grass->color = Color{0.4f, 0.8f, 0.3f, 1};
    grass->lit = false;
    SceneObject* tree = engine.CreateObject("Tree");
    tree->SetActive(false);
    tree->AddComponent<ModelRenderer>()->model = "PineTree";
    tree->SetActive(true);
    SceneObject* eye = engine.CreateObject("Eye");
    auto* camera = eye->AddComponent<Camera>();
    eye->transform().setPosition({0, 12, -12});
    eye->transform().LookAt({0, 0, 0});
    test::DrawInto(engine, *renderer, *target, W, H);
    const int before = QualitySettings::GetQualityLevel();
    auto shade = [&](int quality, Vector3 at) {
        QualitySettings::SetQualityLevel(quality);
        engine.input().BeginFrame();
        engine.Step(1.0 / 60.0);
        Image img = target->ReadPixels();
        Vector3 s = camera->WorldToScreenPoint(at);
        return img.Get(int(s.x), H - 1 - int(s.y)).g;
    };
    // In front of the trunk, towards the camera (the crown does not hide it), and far aside.
    const Vector3 near{0, 0, -1.3f}, aside{-5, 0, -1.3f};
    float blobNear = shade(0, near), blobAside = shade(0, aside);
    float mapNear = shade(3, near);
    QualitySettings::SetQualityLevel(before);
    engine.System<RenderSystem>().SetRenderer(nullptr, {});
    EXPECT_LT(blobNear, blobAside - 0.1f) << "no blob under the tree";
    EXPECT_GT(mapNear, blobNear + 0.1f) << "a blob although the shadow map draws the shadows";
}

}  // namespace
}  // namespace tv::gfx
