/*
 * Checks how anchors, pivot, position and size turn into rectangles, first in canvas units and
 * then in window pixels. The expected numbers assume a 1920 x 1080 reference canvas whose origin
 * is the bottom-left corner. Each test builds a small tree under a canvas, changes layout fields
 * directly and reads the rectangle back, so a result must reflect the fields as they are at that
 * moment. The tests also cover how the canvas scale is chosen, how parents pass their placement
 * down, and when there is no placement at all.
 */
#include "UiTestSupport.h"

namespace tv::test {
namespace {

// Anchors and pivot are fractions of the parent and of the rect itself. Size is added to the span
// between the anchors, so it is the full size when they coincide and a margin when they differ:
// stretched over 1920 with -100 gives 1820.
struct LayoutCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect canvas;  // expected, canvas units
};

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, AnchorsPivotsAndSizesPlaceTheRectAtBothWindowSizes) {
    // Top-right corner worked through: the anchor is at (1920, 1080), the position moves the pivot
    // to (1900, 1060), and a pivot of (1, 1) puts the whole 300 x 80 rect to its lower left, at
    // (1600, 980).
    const LayoutCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {200, 100}, {960, 540, 200, 100}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {300, 80}, {1600, 980, 300, 80}},
        {"bottom-left, pivot at its corner", {0, 0}, {0, 0}, {0, 0}, {10, 30}, {50, 60}, {10, 30, 50, 60}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -50}, {50, 25, 1820, 1030}},
        {"stretched across the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {0, 120}, {0, 40, 1920, 120}},
        {"pivot off centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {400, 200}, {960, 340, 400, 200}},
    };
    Canvas* canvas = MakeCanvas();
    for (const auto& c : cases) {
        RectTransform* rt = MakeRect(c.what, canvas->transform(), c.position, c.size);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        for (auto [w, h] : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
            SetScreen(w, h);
            // Width alone gives the factor because both windows are 16:9; 1280 gives 2/3, so x =
            // 960 lands on pixel 640. The canvas rect must not change with the window.
            float f = w / 1920.0f;
            Rect cr = rt->canvasRect(), sr = rt->screenRect();
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(w));
            EXPECT_NEAR(cr.x, c.canvas.x, 1e-3);
            EXPECT_NEAR(cr.y, c.canvas.y, 1e-3);
            EXPECT_NEAR(cr.width, c.canvas.width, 1e-3);
            EXPECT_NEAR(cr.height, c.canvas.height, 1e-3);
            EXPECT_NEAR(sr.x, c.canvas.x * f, 1e-3);
            EXPECT_NEAR(sr.y, c.canvas.y * f, 1e-3);
            EXPECT_NEAR(sr.width, c.canvas.width * f, 1e-3);
            EXPECT_NEAR(sr.height, c.canvas.height * f, 1e-3);
        }
    }
}

TEST_F(LayoutTest, CanvasScaleBlendsWidthAndHeightForOtherShapes) {
    Canvas* c = MakeCanvas();
    EXPECT_FLOAT_EQ(c->ScaleFor(1920, 1080), 1.0f);
    EXPECT_NEAR(c->ScaleFor(1280, 720), 2.0f / 3.0f, 1e-6);
    // 4:3: the geometric mean of the width and height ratios.
    EXPECT_NEAR(c->ScaleFor(1024, 768), std::sqrt((1024.0f / 1920) * (768.0f / 1080)), 1e-5);
    c->matchWidthOrHeight = 0;
    EXPECT_NEAR(c->ScaleFor(1024, 768), 1024.0f / 1920, 1e-6);
    c->matchWidthOrHeight = 1;
    EXPECT_NEAR(c->ScaleFor(1024, 768), 768.0f / 1080, 1e-6);
    // With screen scaling off the window size no longer counts and the fixed factor is returned as
    // it is.
    c->scaleWithScreenSize = false;
    c->scaleFactor = 2;
    EXPECT_FLOAT_EQ(c->ScaleFor(1024, 768), 2.0f);

    // A right-anchored button stays at the right edge of a 4:3 window.
    c->matchWidthOrHeight = 0.5f;
    c->scaleWithScreenSize = true;
    SetScreen(1024, 768);
    RectTransform* rt = MakeRect("Right", c->transform(), {-10, 0}, {100, 100});
    // With anchor and pivot both on the right edge, x = -10 is the gap to that edge. It shrinks
    // with the canvas scale, about 0.616 here, to roughly 6 pixels.
    rt->anchorMin = rt->anchorMax = {1, 0.5f};
    rt->pivot = {1, 0.5f};
    Rect s = rt->screenRect();
    EXPECT_NEAR(s.x + s.width, 1024 - 10 * c->ScaleFor(1024, 768), 1e-3);
}

TEST_F(LayoutTest, ChildrenFollowTheParentChainAndObjectsWithoutARectFillTheirParent) {
    Canvas* canvas = MakeCanvas();
    // Zero size over anchors 0 to 0.5 leaves exactly the left half, 960 x 1080, with its centre at
    // (480, 540).
    RectTransform* leftHalf = MakeRect("Left", canvas->transform(), {}, {});
    leftHalf->anchorMin = {0, 0};
    leftHalf->anchorMax = {0.5f, 1};
    SceneObject* plain = engine.CreateObject("Plain", &leftHalf->transform());  // no RectTransform
    RectTransform* child = MakeRect("Child", plain->transform(), {0, 0}, {100, 100});
    Rect r = child->canvasRect();
    EXPECT_NEAR(r.center().x, 480, 1e-3);
    EXPECT_NEAR(r.center().y, 540, 1e-3);
    UiPlacement p = UiLayout::Resolve(*plain);
    ASSERT_TRUE(p.valid());
    // Screen and canvas units agree here because the window has the reference size.
    EXPECT_NEAR(p.screen.width, 960, 1e-3);
    EXPECT_NEAR(p.screen.height, 1080, 1e-3);

    // Outside every canvas there is no placement.
    SceneObject* loose = engine.CreateObject("Loose");
    EXPECT_FALSE(UiLayout::Resolve(*loose).valid());
    // A disabled canvas lays nothing out.
    canvas->setEnabled(false);
    EXPECT_FALSE(UiLayout::Resolve(child->object()).valid());
}

TEST_F(LayoutTest, TransformScaleScalesAboutThePivotAndCarriesToChildren) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas->transform(), {0, 0}, {400, 200});
    RectTransform* child = MakeRect("Child", panel->transform(), {100, 0}, {50, 50});
    panel->transform().setLocalScale({2, 2, 1});
    Rect p = panel->canvasRect();
    EXPECT_NEAR(p.width, 800, 1e-3);
    EXPECT_NEAR(p.center().x, 960, 1e-3) << "centre pivot stays put";
    Rect c = child->canvasRect();
    EXPECT_NEAR(c.width, 100, 1e-3);
    EXPECT_NEAR(c.center().x, 960 + 200, 1e-3) << "its offset doubles too";

    // The pivot now sits on the canvas centre, so the doubled panel grows right and up from (960,
    // 540).
    panel->pivot = {0, 0};  // scaling about the bottom-left corner keeps that corner
    Rect before = UiLayout::Resolve(panel->object()).canvasRect();
    EXPECT_NEAR(before.x, 960, 1e-3);
    EXPECT_NEAR(before.y, 540, 1e-3);
}

}  // namespace
}  // namespace tv::test
