#include "UiTestSupport.h"
#include "platform/ui/PointerBinding.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace tv::test {
namespace {

class WidgetTest : public UiTest {
  protected:
    Canvas* canvas = MakeCanvas();
    Transform& root = canvas->transform();

    // A horizontal slider 1000 units long centred on the canvas, with a fill and a handle.
    Slider* MakeSlider(std::vector<float>* changes = nullptr) {
        Image* track = MakeImage("Slider", root, {0, 0}, {1000, 40});
        auto* s = track->object().AddComponent<Slider>();
        RectTransform* fillArea = MakeRect("Fill Area", track->transform(), {}, {});
        fillArea->Stretch();
        RectTransform* fill =
            MakeImage("Fill", fillArea->transform(), {}, {})->object().GetComponent<RectTransform>();
        fill->Stretch();
        RectTransform* area = MakeRect("Handle Area", track->transform(), {}, {});
        area->Stretch();
        RectTransform* handle =
            MakeImage("Handle", area->transform(), {}, {40, 60})->object().GetComponent<RectTransform>();
        s->fillRect = fill;
        s->handleRect = handle;
        if (changes) s->onValueChanged.AddListener([changes](float v) { changes->push_back(v); });
        return s;
    }
};

TEST_F(WidgetTest, SliderFollowsPressAndDragAndClampsToItsRange) {
    std::vector<float> changes;
    Slider* s = MakeSlider(&changes);
    Frame();
    MouseDown({-250, 0});  // a quarter along the track
    EXPECT_NEAR(s->value(), 0.25f, 1e-4);
    MouseMove({250, 0});
    EXPECT_NEAR(s->value(), 0.75f, 1e-4);
    MouseMove({900, 0});  // past the end
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
    MouseMove({-900, 200});  // past the start, and off the slider: the drag goes on
    EXPECT_FLOAT_EQ(s->value(), 0.0f);
    MouseUp({-900, 200});
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_FLOAT_EQ(changes.back(), 0.0f);

    // The fill and the handle follow the value.
    s->setValue(0.4f);
    EXPECT_NEAR(s->fillRect->anchorMax.x, 0.4f, 1e-6);
    EXPECT_NEAR(s->handleRect->anchorMin.x, 0.4f, 1e-6);
    EXPECT_NEAR(s->handleRect->screenRect().center().x, Screen({-100, 0}).x, 1e-3);

    // Grabbing the handle off its centre does not make it jump.
    changes.clear();
    MouseDown({-100 + 15, 0});
    EXPECT_TRUE(changes.empty());
    MouseMove({100 + 15, 0});
    EXPECT_NEAR(s->value(), 0.6f, 1e-4);
    MouseUp({100 + 15, 0});
}

TEST_F(WidgetTest, SliderValueRules) {
    std::vector<float> changes;
    Slider* s = MakeSlider(&changes);
    s->minValue = 10;
    s->maxValue = 20;
    s->wholeNumbers = true;
    struct Case {
        float set, expect;
    } cases[] = {{12.4f, 12}, {12.6f, 13}, {25, 20}, {-5, 10}, {std::nanf(""), 10}};
    for (auto c : cases) {
        s->setValue(c.set);
        EXPECT_FLOAT_EQ(s->value(), c.expect) << "set " << c.set;
    }
    EXPECT_EQ(changes, (std::vector<float>{12, 13, 20, 10})) << "setting the same value again runs nothing";
    s->SetValueWithoutNotify(15);
    EXPECT_EQ(changes.size(), 4u);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.5f);

    Frame();
    MouseClick({-200, 0});  // 30 % along: 13
    EXPECT_FLOAT_EQ(s->value(), 13);

    // Right to left: the fill grows from the right end.
    s->direction = SliderDirection::RightToLeft;
    s->setValue(12);  // normalised 0.2
    EXPECT_NEAR(s->fillRect->anchorMin.x, 0.8f, 1e-6);
    EXPECT_NEAR(s->fillRect->anchorMax.x, 1.0f, 1e-6);
    MouseClick({-400, 0});  // 10 % from the left is 90 % of the way
    EXPECT_FLOAT_EQ(s->value(), 19);
}

TEST_F(WidgetTest, TogglesFlipAndGroupsKeepOneOn) {
    auto* groupObject = MakeRect("Steering", root, {}, {})->object().AddComponent<ToggleGroup>();
    std::vector<std::string> events;
    auto make = [&](const std::string& name, Vector2 at) {
        Image* box = MakeImage(name, groupObject->transform(), at, {100, 100});
        auto* t = box->object().AddComponent<Toggle>();
        t->graphic = MakeImage(name + " Check", box->transform(), {}, {60, 60});
        t->SetGroup(groupObject);
        t->onValueChanged.AddListener(
            [&events, name](bool on) { events.push_back(name + (on ? " on" : " off")); });
        return t;
    };
    Toggle* touch = make("Touch", {-200, 0});
    Toggle* tilt = make("Tilt", {200, 0});
    touch->setIsOn(true);
    events.clear();
    Frame();
    EXPECT_TRUE(touch->graphic->shown());
    EXPECT_FALSE(tilt->graphic->shown());

    MouseClick({200, 0});
    EXPECT_TRUE(tilt->isOn());
    EXPECT_FALSE(touch->isOn());
    EXPECT_EQ(events, (std::vector<std::string>{"Touch off", "Tilt on"})) << "the old one reports first";
    EXPECT_TRUE(tilt->graphic->shown());
    EXPECT_FALSE(touch->graphic->shown());

    events.clear();
    MouseClick({200, 0});  // pressing the one that is on
    EXPECT_TRUE(tilt->isOn());
    EXPECT_TRUE(events.empty());
    groupObject->allowSwitchOff = true;
    MouseClick({200, 0});
    EXPECT_FALSE(tilt->isOn());
    EXPECT_FALSE(groupObject->AnyTogglesOn());

    // Without a group a toggle simply flips.
    tilt->SetGroup(nullptr);
    MouseClick({200, 0});
    MouseClick({-200, 0});
    EXPECT_TRUE(tilt->isOn());
    EXPECT_TRUE(touch->isOn());
}

TEST_F(WidgetTest, ScrollAreaDragsClampsAndTakesOverAPressedButton) {
    // A 600-wide viewport with 2000-wide content laid out from its left edge.
    Image* view = MakeImage("Levels", root, {0, 0}, {600, 200});
    auto* scroll = view->object().AddComponent<ScrollRect>();
    scroll->vertical = false;
    scroll->inertia = false;
    RectTransform* content = MakeRect("Content", view->transform(), {}, {2000, 200});
    content->anchorMin = content->anchorMax = {0, 0.5f};
    content->pivot = {0, 0.5f};
    scroll->content = content;
    int clicks = 0;
    Button* level = MakeButton("Level 1", content->transform(), {}, {150, 150}, &clicks);
    auto* lrt = level->GetComponent<RectTransform>();
    lrt->anchorMin = lrt->anchorMax = {0, 0.5f};
    lrt->anchoredPosition = {100, 0};
    int ups = 0;
    level->object().AddComponent<PointerBinding>()->onPointerUp.AddListener([&ups] { ++ups; });
    Frame();

    EXPECT_FLOAT_EQ(scroll->normalizedPosition().x, 0);
    // Press on the level button and drag left: the list moves, the button lets go unclicked.
    MouseDown({-200, 0});
    MouseMove({-205, 0});  // within the drag threshold: still a press
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);
    MouseMove({-400, 0});
    EXPECT_EQ(ups, 1);
    EXPECT_NEAR(content->anchoredPosition.x, -200, 1e-3);
    MouseUp({-400, 0});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ups, 1);

    // Dragging far past the end stops at the end; past the start stops at the start.
    MouseDown({250, 0});
    MouseMove({-2000, 0});
    EXPECT_NEAR(content->anchoredPosition.x, -1400, 1e-3) << "content's right edge at the viewport's";
    EXPECT_NEAR(scroll->normalizedPosition().x, 1, 1e-5);
    MouseMove({2000, 0});
    EXPECT_NEAR(content->anchoredPosition.x, 0, 1e-3);
    MouseUp({2000, 0});

    // Code that moves the content out of bounds is brought back after the frame.
    content->anchoredPosition = {500, 40};
    Frame();
    EXPECT_NEAR(content->anchoredPosition.x, 0, 1e-3);
    EXPECT_NEAR(content->anchoredPosition.y, 40, 1e-3) << "the locked axis is left alone";
    scroll->setNormalizedPosition({0.5f, 0});
    EXPECT_NEAR(content->anchoredPosition.x, -700, 1e-3);

    // The wheel scrolls it; parts outside the viewport cannot be pressed.
    Frame([&](InputState& in) {
        in.mousePosition = Screen({0, 0});
        in.mouseScroll = {0, -2};
    });
    EXPECT_NEAR(content->anchoredPosition.x, -700 - 80, 1e-3);
    scroll->setNormalizedPosition({0, 0});
    lrt->anchoredPosition = {-100, 0};  // sticks out to the left of the viewport
    EXPECT_EQ(ui().Raycast(Screen({-380, 0})), nullptr);
}

TEST_F(WidgetTest, ScrollInertiaGlidesAndStops) {
    Image* view = MakeImage("View", root, {0, 0}, {400, 400});
    auto* scroll = view->object().AddComponent<ScrollRect>();
    scroll->horizontal = false;
    RectTransform* content = MakeRect("Content", view->transform(), {}, {400, 4000});
    content->anchorMin = content->anchorMax = {0.5f, 1};
    content->pivot = {0.5f, 1};
    scroll->content = content;
    Frame();
    MouseDown({0, 0});
    for (int i = 1; i <= 5; ++i) MouseMove({0, 20.0f * i});
    MouseUp({0, 100});
    float released = content->anchoredPosition.y;
    EXPECT_GT(scroll->velocity().y, 100.0f);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_GT(content->anchoredPosition.y, released + 20) << "it glides on";
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_EQ(scroll->velocity().y, 0.0f) << "and stops";
    float settled = content->anchoredPosition.y;
    Frame();
    EXPECT_EQ(content->anchoredPosition.y, settled);
}

}  // namespace
}  // namespace tv::test
