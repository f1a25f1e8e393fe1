/*
 * Builds small trees of widgets and checks the draw commands they turn into: their order, pixel
 * rects, fills, fades, clips and the focus ring. A test changes widgets and then either runs Frame
 * and asks for the list, or calls Draw, which builds it at once from the current state. Draw hands
 * back a reference, so each test finishes with one list before it calls Draw again. Where no
 * screen size is set, the expected rects put the canvas's middle at 960, 540 with one canvas unit
 * to a pixel.
 */
#include "UiTestSupport.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Toggle.h"

namespace tv::test {
namespace {

class DrawListTest : public UiTest {
  protected:
    // Has to be declared before root: members are initialised in the order of declaration, and
    // root is taken from this canvas.
    Canvas* canvas = MakeCanvas();
    Transform& root = canvas->transform();
    const UiDrawList& Draw() {
        ui().BuildDrawList();
        return ui().drawList();
    }
};

// A frame leaves the list to be made when it is asked for: asked for after any frame, it
// shows that frame, however many frames went by unasked.
TEST_F(DrawListTest, TheListAskedForAfterAFrameShowsThatFrame) {
    auto* label = MakeRect("Label", root, {0, 0}, {600, 300})->object().AddComponent<Text>();
    label->text = "first";
    Frame();
    ASSERT_EQ(ui().drawList().size(), 1u);
    EXPECT_EQ(ui().drawList().commands[0].text, "first");
    label->text = "second";
    Frame();
    label->text = "third";
    Frame();
    // Two frames have passed since the list was last read. It must hold one command with the
    // latest text, with neither "second" nor a leftover beside it.
    ASSERT_EQ(ui().drawList().size(), 1u);
    EXPECT_EQ(ui().drawList().commands[0].text, "third");
    label->object().SetActive(false);
    Frame();
    EXPECT_EQ(ui().drawList().size(), 0u) << "hidden since the last frame";
}

TEST_F(DrawListTest, CommandsComeBackToFrontInScreenPixels) {
    // This size scales the canvas by two thirds, which gives the expected numbers below: width 600
    // becomes 400, radius 30 becomes 20, font size 60 becomes 40 and outline distance 3 becomes 2.
    SetScreen(1280, 720);
    Canvas* top = MakeCanvas("Top", 3);
    // Made before the panel and yet expected last, so the order of the canvases has to decide and
    // not the order of creation.
    MakeImage("Badge", top->transform(), {0, 0}, {90, 90})->color = Color::red();
    Image* panel = MakeImage("Panel", root, {0, 0}, {600, 300});
    panel->rounded = 30;
    auto* label = MakeRect("Label", panel->transform(), {0, 0}, {600, 300})->object().AddComponent<Text>();
    label->text = "Main Menu";
    label->font = Text::kBold;
    label->fontSize = 60;
    label->alignment = TextAnchor::MiddleCenter;
    label->outlineColor = Color::black();
    label->outlineDistance = {3, -3};
    label->wrap = false;

    const UiDrawList& list = Draw();
    EXPECT_EQ(list.screenWidth, 1280);
    ASSERT_EQ(list.size(), 3u);
    const auto& p = list.commands[0];
    EXPECT_EQ(p.kind, UiDrawKind::Rect);
    EXPECT_NEAR(p.rect.x, 640 - 200, 1e-3);
    EXPECT_NEAR(p.rect.width, 400, 1e-3);
    EXPECT_NEAR(p.radius, 20, 1e-3) << "corner radius scales with the canvas";
    const auto& t = list.commands[1];
    EXPECT_EQ(t.kind, UiDrawKind::Text);
    EXPECT_EQ(t.text, "Main Menu");
    EXPECT_EQ(t.font, "DejaVuSans-Bold");
    EXPECT_NEAR(t.fontSize, 40, 1e-3);
    EXPECT_EQ(t.alignment, TextAnchor::MiddleCenter);
    EXPECT_FALSE(t.wrap);
    EXPECT_NEAR(t.outlineOffset.x, 2, 1e-3);
    EXPECT_NEAR(t.outlineOffset.y, -2, 1e-3);
    EXPECT_EQ(list.commands[2].color, Color::red()) << "the higher canvas comes last";
}

TEST_F(DrawListTest, ATurnedImageIsDrawnTurnedAboutItsPivot) {
    // A needle 10 wide and 60 long standing on its foot at the canvas's middle.
    Image* needle = MakeImage("Needle", root, {0, 0}, {10, 60});
    auto& rt = *needle->GetComponent<RectTransform>();
    // The pivot is the middle of the lower edge. Placed at 960, 540 with a width of 10, the rect
    // starts at x 955 and y 540.
    rt.pivot = {0.5f, 0};
    struct Case {
        float z, drawn;  // the Transform's turn about z, the command's turn
    } cases[] = {{0, 0}, {90, 90}, {-30, -30}, {300, -60}};
    // The last case shows the range: a turn of 300 degrees comes out as the equal turn of -60.
    for (Case c : cases) {
        needle->transform().setLocalRotation(Quaternion::Euler(0, 0, c.z));
        const UiDrawList& list = Draw();
        ASSERT_EQ(list.size(), 1u);
        const UiDrawCommand& d = list.commands[0];
        EXPECT_NEAR(d.rotation, c.drawn, 1e-3) << c.z;
        EXPECT_EQ(d.rect, (Rect{955, 540, 10, 60})) << "the rect is the unturned one";
        // The pivot is checked only for turned commands, since a rect that is not turned is drawn
        // the same wherever its pivot lies.
        if (c.z != 0) {
            EXPECT_NEAR(d.pivot.x, 960, 1e-3) << "its foot";
            EXPECT_NEAR(d.pivot.y, 540, 1e-3);
        }
    }
    // A tilt about x alone is not a turn on the screen.
    needle->transform().setLocalRotation(Quaternion::Euler(40, 0, 0));
    EXPECT_EQ(Draw().commands[0].rotation, 0.0f);
}

TEST_F(DrawListTest, FillsAreResolvedAndRadialFillsArePassedOn) {
    struct Case {
        FillMethod method;
        int origin;
        Rect rect, uv;
    } cases[] = {
        {FillMethod::Horizontal, 0, {760, 490, 100, 100}, {0, 0, 0.25f, 1}},
        {FillMethod::Horizontal, 1, {1060, 490, 100, 100}, {0.75f, 0, 0.25f, 1}},
        {FillMethod::Vertical, 0, {760, 490, 400, 25}, {0, 0, 1, 0.25f}},
        {FillMethod::Vertical, 1, {760, 565, 400, 25}, {0, 0.75f, 1, 0.25f}},
    };
    // Centred, the bar covers x 760 to 1160 and y 490 to 590. A quarter of it is 100 wide or 25
    // high; from the far end it starts at 1160 - 100 = 1060 or 590 - 25 = 565, with the texture
    // part starting at 0.75.
    Image* bar = MakeImage("Bar", root, {0, 0}, {400, 100});
    bar->type = ImageType::Filled;
    bar->setFillAmount(0.25f);
    for (auto c : cases) {
        bar->fillMethod = c.method;
        bar->fillOrigin = c.origin;
        const auto& cmd = Draw().commands.at(0);
        SCOPED_TRACE(static_cast<int>(c.method) * 10 + c.origin);
        EXPECT_EQ(cmd.rect, c.rect);
        EXPECT_EQ(cmd.uv, c.uv);
        // A straight fill is already worked into rect and uv, so the radial amount must stay at 1
        // or the bar would be cut twice.
        EXPECT_EQ(cmd.radialAmount, 1.0f);
    }
    bar->fillMethod = FillMethod::Radial360;
    bar->fillOrigin = 2;
    bar->fillClockwise = false;
    const auto& radial = Draw().commands.at(0);
    EXPECT_EQ(radial.kind, UiDrawKind::Image);
    // A radial fill keeps the full rect; amount, origin and direction travel with the command for
    // whoever draws it.
    EXPECT_EQ(radial.rect, (Rect{760, 490, 400, 100}));
    EXPECT_EQ(radial.radialAmount, 0.25f);
    EXPECT_EQ(radial.radialOrigin, 2);
    EXPECT_FALSE(radial.radialClockwise);

    // Amounts are clamped to the range 0 to 1: -3 becomes 0 and 7 becomes 1.
    bar->setFillAmount(-3);
    EXPECT_EQ(bar->fillAmount(), 0.0f);
    EXPECT_TRUE(Draw().empty()) << "an empty fill draws nothing";
    bar->setFillAmount(7);
    EXPECT_EQ(bar->fillAmount(), 1.0f);
    bar->sprite = "coin";
    EXPECT_EQ(Draw().commands.at(0).texture, "coin");
}

TEST_F(DrawListTest, FadesTintsHiddenGraphicsAndScrollClips) {
    Image* panel = MakeImage("Panel", root, {-500, 0}, {200, 200});
    panel->color = {1, 1, 1, 0.8f};
    // The group's alpha multiplies that of the panel and its child: 0.8 * 0.5 = 0.4 and 1 * 0.5 =
    // 0.5. Those colours identify the two commands below.
    panel->object().AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* inner = MakeImage("Inner", panel->transform(), {}, {50, 50});

    Image* box = MakeImage("Toggle", root, {0, 0}, {100, 100});
    auto* toggle = box->object().AddComponent<Toggle>();
    toggle->graphic = MakeImage("Check", box->transform(), {}, {60, 60});
    toggle->pressedColor = {0.5f, 0.5f, 0.5f, 1};

    Image* view = MakeImage("View", root, {500, 0}, {300, 300});
    RectTransform* content = MakeRect("Content", view->transform(), {}, {300, 900});
    view->object().AddComponent<ScrollRect>()->content = content;
    MakeImage("Row", content->transform(), {}, {300, 100});

    Frame();
    auto find = [&](const UiDrawList& l, Color c) {
        return std::count_if(l.commands.begin(), l.commands.end(), [c](auto& x) { return x.color == c; });
    };
    const UiDrawList& list = Draw();
    EXPECT_EQ(find(list, Color(1, 1, 1, 0.4f)), 1) << "the panel's own alpha times the group's";
    EXPECT_EQ(find(list, Color(1, 1, 1, 0.5f)), 1) << "its child fades with it";
    EXPECT_EQ(list.size(), 7u) << "panel, inner, toggle box, view, push, row, pop; not the hidden check";
    ASSERT_GE(list.size(), 3u);
    std::vector<UiDrawKind> tail;
    // View was created last, so the final three commands are its clip, the row inside it and the
    // end of the clip.
    for (size_t i = list.size() - 3; i < list.size(); ++i) tail.push_back(list.commands[i].kind);
    EXPECT_EQ(tail, (std::vector<UiDrawKind>{UiDrawKind::PushClip, UiDrawKind::Rect, UiDrawKind::PopClip}));
    // The view is centred at 960 + 500 = 1460 and is 300 wide and high, so it starts at x 1460 -
    // 150 = 1310 and y 540 - 150 = 390.
    EXPECT_EQ(list.commands[list.size() - 3].rect, (Rect{1310, 390, 300, 300})) << "the viewport";

    MouseDown({0, 0});  // pressed tint on the toggle's box
    const UiDrawList& pressed = Draw();
    EXPECT_EQ(find(pressed, Color(0.5f, 0.5f, 0.5f, 1)), 1);
    MouseUp({0, 0});
    EXPECT_TRUE(toggle->isOn());
    // The click has switched the toggle on, so its check mark joins the seven commands counted
    // before.
    EXPECT_EQ(Draw().size(), 8u) << "now the check mark is drawn too (and the box is highlighted)";
    (void)inner;
}

TEST_F(DrawListTest, TheFocusRingIsDrawnLastAroundTheFocusedWidget) {
    Button* b = MakeButton("Play", root, {0, 0}, {300, 100}, nullptr);
    b->GetComponent<Image>()->rounded = 20;
    Frame();
    EXPECT_EQ(Draw().size(), 1u) << "no ring before a key is used";
    // The first key press brings the focus to the button, and with it the ring.
    Tap(KeyCode::DownArrow);
    const auto& ring = Draw().commands.back();
    EXPECT_EQ(ring.kind, UiDrawKind::Rect);
    EXPECT_EQ(ring.strokeWidth, ui().focusWidth);
    // The button covers 300 by 100 from 810, 490. The ring lies 6 pixels outside on each side,
    // hence 312 by 112, and its radius grows by the same 6, from 20 to 26.
    EXPECT_EQ(ring.rect, (Rect{810 - 6, 490 - 6, 312, 112}));
    EXPECT_EQ(ring.radius, 26);
    EXPECT_EQ(ring.color, ui().focusColor);
}

}  // namespace
}  // namespace tv::test
