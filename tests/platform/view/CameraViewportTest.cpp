// A camera's screen rectangle in a drawn frame (on a private Xvfb with no display; the windowed
// drawing run under Xvfb takes it up): y is measured from the bottom of the screen, as
// every screen position of the engine is.

#include "platform/Engine.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/RenderTarget.h"
#include "platform/view/DrawInto.h"
#include "platform/view/View.h"

namespace tv::gfx {
namespace {

using RendererWindow = testing::RenderFixture;

TEST_F(RendererWindow, CameraRectIsMeasuredFromTheBottomLeft) {
    constexpr int W = 320, H = 180;
    std::string error;
    auto target = RenderTarget::Create(W, H, &error);
    ASSERT_TRUE(target) << error;

    tv::Engine engine;
    engine.input().screenWidth = W;
    engine.input().screenHeight = H;
    auto camera = [&](const char* name, Color background, tv::Rect rect, float depth) {
        SceneObject* o = engine.CreateObject(name);
        auto* c = o->AddComponent<Camera>();
        c->clearFlags = CameraClear::SolidColor;
        c->backgroundColor = background;
        c->rect = rect;
        c->depth = depth;
    };
    camera("Main", Color{1, 0, 0, 1}, tv::Rect{0, 0, 1, 1}, 0);
    // The tyre close-up's place: the upper right corner of the screen.
    camera("Inset", Color{0, 0, 1, 1}, tv::Rect{0.72f, 0.68f, 0.26f, 0.28f}, 1);
    test::DrawInto(engine, *renderer, *target, W, H);
    engine.input().BeginFrame();
    engine.Step(1.0 / 60.0);
    engine.System<RenderSystem>().SetRenderer(nullptr, {});
    Image img = target->ReadPixels();
    ASSERT_EQ(img.width, W);

    // Picture rows run top to bottom: the inset spans 4%..32% of the height from the top.
    auto blue = [&](float fx, float fyFromTop) {
        Rgba c = img.Get(int(fx * W), int(fyFromTop * H));
        return c.b > 0.8f && c.r < 0.2f;
    };
    EXPECT_TRUE(blue(0.85f, 0.18f)) << "the inset is at the upper right";
    EXPECT_TRUE(blue(0.73f, 0.05f) && blue(0.97f, 0.31f)) << "and fills its rectangle";
    EXPECT_FALSE(blue(0.85f, 0.82f)) << "not at the lower right";
    EXPECT_FALSE(blue(0.85f, 0.36f)) << "and nothing below its rectangle";
    EXPECT_FALSE(blue(0.5f, 0.5f));
}

}  // namespace
}  // namespace tv::gfx
