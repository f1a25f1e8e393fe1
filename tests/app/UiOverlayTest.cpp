// The interface's draw commands as the renderer's quads: a turned image lands where a
// turn about its pivot puts it.

#include <gtest/gtest.h>

#include "app/UiOverlay.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiDrawList.h"

namespace tv::test {
namespace {

constexpr int kScreenHeight = 1000;

// A needle 10 wide and 50 long on a y-up screen, its foot (the pivot) at (105, 200).
UiDrawCommand Needle(float rotation) {
    UiDrawCommand c;
    c.kind = UiDrawKind::Rect;
    c.rect = {100, 200, 10, 50};
    c.rotation = rotation;
    c.pivot = {105, 200};
    return c;
}

// The drawn point at (s, t) of the quad, back on the y-up screen.
glm::vec2 Drawn(const gfx::Quad& q, float s, float t) {
    glm::vec2 p = gfx::QuadPoint(q, s, t);
    return {p.x, static_cast<float>(kScreenHeight) - p.y};
}

TEST(UiOverlayTest, ATurnedQuadTurnsAboutThePivot) {
    struct Case {
        float rotation;
        glm::vec2 tip;               // the middle of the needle's far end
        glm::vec2 cornerA, cornerB;  // its far corners (left and right of the unturned needle)
    } cases[] = {
        {0, {105, 250}, {100, 250}, {110, 250}},
        {90, {55, 200}, {55, 195}, {55, 205}},  // counter-clockwise: the tip to the left
        {180, {105, 150}, {110, 150}, {100, 150}},
        {-90, {155, 200}, {155, 205}, {155, 195}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        gfx::Quad q = OverlayQuad(Needle(c.rotation), kScreenHeight);
        EXPECT_FLOAT_EQ(q.rotation, c.rotation);
        auto near = [](glm::vec2 a, glm::vec2 b) { return glm::length(a - b) < 1e-3f; };
        EXPECT_TRUE(near(Drawn(q, 0.5f, 1), {105, 200})) << "the foot stays on the pivot";
        EXPECT_TRUE(near(Drawn(q, 0.5f, 0), c.tip));
        EXPECT_TRUE(near(Drawn(q, 0, 0), c.cornerA));
        EXPECT_TRUE(near(Drawn(q, 1, 0), c.cornerB));
    }
}

TEST(UiOverlayTest, AnUnturnedQuadIsTheRectFlippedToTheTop) {
    gfx::Quad q = OverlayQuad(Needle(0), kScreenHeight);
    EXPECT_FLOAT_EQ(q.rect.x, 100);
    EXPECT_FLOAT_EQ(q.rect.y, kScreenHeight - 250.0f);
    EXPECT_FLOAT_EQ(q.rect.width, 10);
    EXPECT_FLOAT_EQ(q.rect.height, 50);
}

}  // namespace
}  // namespace tv::test
