/*
 * Loads small interfaces from JSON scene text and checks that widgets, their settings and their
 * event bindings arrive in working order. A test passes its text to Load, fetches components by
 * slash-separated path through Get, then plays frames with the mouse and key helpers inherited
 * from UiTest. Bound calls leave their traces in the journal and in the probe's counter, while
 * rejected scenes leave theirs in the log. The last test loads a scene by name instead and
 * inspects the draw list it produces.
 */
#include "../EngineTestTypes.h"
#include "UiTestSupport.h"
#include "platform/ui/PointerBinding.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/Tween.h"

namespace tv::test {
namespace {

class UiSceneTest : public UiTest {
  protected:
    // Exact counts, such as the single "menu.Ping" below, hold only if the journal starts empty.
    void SetUp() override { Journal().clear(); }
    // False means the scene was rejected; the tests then look for the reason in the log.
    bool Load(const char* text) { return engine.LoadSceneFromJson("Test", Json::parse(text)); }
    // Null stands both for a path that finds no object and for an object without a T, so a caller
    // that dereferences the result at once relies on the scene text having both.
    template <class T>
    T* Get(const char* path) {
        SceneObject* o = engine.FindByPath(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
};

TEST_F(UiSceneTest, WidgetsAndTheirBindingsComeFromTheSceneFile) {
    // Target lies outside the canvas, so the bindings have to reach it by path. Probe.Add appears
    // with "args", which fixes the argument, and on the slider without them, which lets the new
    // value through as the argument.
    ASSERT_TRUE(Load(R"({"objects": [
      {"name": "Target", "components": [{"type": "Probe", "label": "menu"}]},
      {"name": "Canvas", "components": [{"type": "Canvas", "sortOrder": 2}], "children": [
        {"name": "Play", "components": [
          {"type": "RectTransform", "anchoredPosition": [-400, 0], "sizeDelta": [300, 120]},
          {"type": "Image", "color": "#3080FF", "rounded": 24},
          {"type": "Button", "onClick": [{"target": "Target", "call": "Probe.Ping"},
                                         {"target": "Target", "call": "Probe.Add", "args": [5]}]}]},
        {"name": "Volume", "components": [
          {"type": "RectTransform", "anchoredPosition": [300, 0], "sizeDelta": [600, 40]},
          {"type": "Image"},
          {"type": "Slider", "value": 0.5, "onValueChanged": [{"target": "Target", "call": "Probe.Add"}],
           "minValue": 0, "maxValue": 10, "wholeNumbers": true}]},
        {"name": "Up", "components": [
          {"type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [150, 150]},
          {"type": "Image"},
          {"type": "PointerBinding", "holdKey": "UpArrow",
           "onPointerDown": [{"target": "Target", "call": "Probe.Add", "args": [100]}],
           "onPointerUp": [{"target": "Target", "call": "Probe.Add", "args": [-1]}]}]},
        {"name": "Title", "components": [
          {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1]},
          {"type": "Text", "text": "Main Menu", "font": "DejaVuSans-Bold", "fontSize": 64,
           "alignment": "MiddleCenter", "outlineColor": [0, 0, 0, 1]},
          {"type": "Tween", "kind": "Scale", "from": [0.5, 0.5, 1], "to": [1, 1, 1], "duration": 0.5,
           "easing": "BackOut", "playOnEnable": false}]}
      ]}]})"));
    auto* probe = Get<Probe>("Target");
    ASSERT_NE(probe, nullptr);
    // The slider corrects its value when it starts, so a frame has to run before the value is
    // read.
    Frame();
    EXPECT_EQ(Get<Slider>("Canvas/Volume")->value(), 1.0f) << "0.5 rounds to a whole number at start";

    MouseClick({-400, 0});
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "menu.Ping"), 1);
    // Only the button's fixed 5 has been added. Had the slider's correction to 1 at start run its
    // listener, the count would be 6.
    EXPECT_EQ(probe->count, 5);

    // The track is 600 wide around x = 300, so it ends at 600. The press adds 10 to the 5 already
    // there; the release at the same spot leaves the value alone and must not add another 10.
    MouseClick({300 + 300, 0});  // the slider's right end: 10, passed on as the argument
    EXPECT_EQ(probe->count, 15);

    // The hold key stands in for the pointer: pressing it runs onPointerDown (15 + 100 = 115) and
    // letting go runs onPointerUp (115 - 1 = 114), with the mouse button untouched.
    Key(KeyCode::UpArrow, true);
    EXPECT_EQ(probe->count, 115);
    Key(KeyCode::UpArrow, false);
    EXPECT_EQ(probe->count, 114);

    auto* title = Get<Tween>("Canvas/Title");
    // The scene gives enum fields as names, so these two checks cover the mapping from text to
    // enum value.
    EXPECT_EQ(title->easing, Ease::BackOut);
    EXPECT_EQ(Get<Text>("Canvas/Title")->alignment, TextAnchor::MiddleCenter);
}

TEST_F(UiSceneTest, BadWidgetValuesAreLoadErrorsThatNameTheField) {
    EXPECT_FALSE(Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "components": [{"type": "Image", "fillMethod": "Sideways"}]}]}]})"));
    // The log is not cleared between the loads of this test, so each check looks for a word that
    // only its own scene contains.
    EXPECT_TRUE(Log::Contains("fillMethod")) << "the error names the field";
    EXPECT_FALSE(Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "OK", "components": [{"type": "Button", "onClick": [{"target": "Nowhere", "call": "Probe.Ping"}]}]}]}]})"));
    // Binding targets are resolved while loading: the scene is refused although nobody ever clicks
    // the button.
    EXPECT_TRUE(Log::Contains("Nowhere"));
    // An unknown font is not fatal: the label says so and uses the regular face.
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Label", "components": [{"type": "Text", "text": "x", "font": "Comic"}]}]}]})"));
    EXPECT_EQ(Get<Text>("Canvas/Label")->font, "DejaVuSans");
    EXPECT_TRUE(Log::Contains("Text on \"Canvas/Label\": there is no font \"Comic\""));
}

TEST_F(UiSceneTest, AGroupKnowsTogglesOfAPanelThatIsStillHidden) {
    // The panel is its own toggles' group and starts inactive, so the toggles have to be known to
    // the group without ever having been active.
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Settings", "active": false, "components": [{"type": "ToggleGroup"}], "children": [
        {"name": "Touch", "components": [{"type": "Toggle", "isOn": true, "group": "Canvas/Settings"}]},
        {"name": "Tilt", "components": [{"type": "Toggle", "isOn": false, "group": "Canvas/Settings"}]}]}]}]})"));
    auto* touch = Get<Toggle>("Canvas/Settings/Touch");
    auto* tilt = Get<Toggle>("Canvas/Settings/Tilt");
    // The menu sets the toggles at start, before the panel was ever shown.
    tilt->setIsOn(true);
    // Touch was loaded as on. It can go off here only if the group already knows both toggles
    // while the panel is hidden.
    EXPECT_FALSE(touch->isOn());
    engine.FindByPath("Canvas/Settings")->SetActive(true);
    Frame();
    // Showing the panel must not bring back the loaded state, touch on and tilt off. Comparing the
    // whole list also rules out a toggle that joined the group twice.
    EXPECT_EQ(Get<ToggleGroup>("Canvas/Settings")->ActiveToggles(), std::vector<Toggle*>{tilt});
}

TEST_F(UiSceneTest, ReportsCarryTheWidgetState) {
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Buy", "components": [{"type": "RectTransform", "anchoredPosition": [840, -12]}, {"type": "Image"},
                                     {"type": "Button", "interactable": false}],
       "children": [{"name": "Label", "components": [{"type": "Text", "text": "350 Coins"}]}]},
      {"name": "Bar", "components": [{"type": "Image", "imageType": "Filled", "fillAmount": 1.7}]},
      {"name": "Volume", "components": [{"type": "Slider", "value": 0.25}]},
      {"name": "Tilt", "components": [{"type": "Toggle", "isOn": true}]}]}]})"));
    // Saves a reference to the object and returns the resulting JSON. No frame runs in this test,
    // so the reports rest on the state as loaded.
    auto report = [&](const char* path) {
        return Codec<Ref<SceneObject>>::Save(Ref<SceneObject>(engine.FindByPath(path)));
    };
    Json buy = report("Canvas/Buy");
    EXPECT_EQ(buy["text"], "350 Coins") << "from its first child label";
    EXPECT_EQ(buy["interactable"], false);
    // The reported position is the anchored one from the scene file, not a place on the screen.
    EXPECT_EQ(buy["position"], Json::array({840.0, -12.0}));
    EXPECT_EQ(report("Canvas/Buy/Label")["text"], "350 Coins");
    EXPECT_EQ(report("Canvas/Bar")["fill"], 1.0) << "clamped";
    EXPECT_EQ(report("Canvas/Volume")["value"], 0.25);
    EXPECT_EQ(report("Canvas/Tilt")["isOn"], true);
    // A widget without a label leaves the key out rather than reporting an empty text.
    EXPECT_FALSE(report("Canvas/Tilt").contains("text"));
}

TEST_F(UiSceneTest, TheGallerySceneLoadsAndDrawsEveryKindOfWidget) {
    ASSERT_TRUE(engine.LoadScene("UiGallery")) << "see the log for the file's errors";
    // Half a second of frames, enough for start-up and for several updates of the animated widgets
    // before the draw list is read.
    for (int i = 0; i < 30; ++i) Frame();
    const UiDrawList& list = ui().drawList();
    auto count = [&](UiDrawKind k) {
        return std::count_if(list.commands.begin(), list.commands.end(),
                             [k](auto& c) { return c.kind == k; });
    };
    // Lower bounds rather than exact counts, so the gallery can gain widgets without breaking the
    // test.
    EXPECT_GT(count(UiDrawKind::Rect), 10);
    EXPECT_GT(count(UiDrawKind::Text), 10);
    EXPECT_GE(count(UiDrawKind::Image), 1) << "the radial timer";
    EXPECT_EQ(count(UiDrawKind::PushClip), count(UiDrawKind::PopClip));
    // The equality above would also hold with no clipping at all, so at least one clip has to be
    // present.
    EXPECT_GE(count(UiDrawKind::PushClip), 1);
    for (const char* type :
         {"Canvas", "RectTransform", "Image", "Text", "Button", "Slider", "Toggle", "ToggleGroup",
          "ScrollRect", "PointerBinding", "Tween", "PulseChildren", "CanvasGroup"})
        EXPECT_NE(engine.FindComponentByTypeName(type), nullptr) << type;
    // Leaving off the first letter matches both "Error" and "error". The log was emptied when the
    // fixture was constructed, so this covers the load and all thirty frames.
    EXPECT_EQ(Log::Count("rror"), 0);
}

}  // namespace
}  // namespace tv::test
