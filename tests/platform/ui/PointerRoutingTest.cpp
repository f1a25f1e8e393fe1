#include "UiTestSupport.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerBinding.h"

namespace tv::test {
namespace {

class PointerRoutingTest : public UiTest {
  protected:
    Canvas* canvas = MakeCanvas();
    Transform& root = canvas->transform();
};

TEST_F(PointerRoutingTest, TheTopMostTargetTakesThePress) {
    int a = 0, b = 0, high = 0, low = 0;
    MakeButton("A", root, {0, 0}, {200, 200}, &a);
    MakeButton("B", root, {100, 0}, {200, 200}, &b);  // later sibling: drawn over A
    // Sort order beats creation order: the higher canvas is on top of the later one.
    Canvas* top = MakeCanvas("Top", 5);
    Canvas* later = MakeCanvas("Later", 1);
    MakeButton("High", top->transform(), {-150, 0}, {100, 100}, &high);
    MakeButton("Low", later->transform(), {-150, 0}, {100, 100}, &low);

    MouseClick({50, 0});  // where A and B overlap
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    MouseClick({-60, 0});  // only A
    EXPECT_EQ(a, 1);
    MouseClick({-150, 0});  // A under the higher canvas
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(a, 1);
}

TEST_F(PointerRoutingTest, APressOnAChildOrThroughALabelReachesTheButton) {
    int clicks = 0;
    Button* button = MakeButton("Button", root, {0, 0}, {300, 100}, &clicks);
    MakeImage("Icon", button->transform(), {-100, 0}, {60, 60});  // catches the pointer itself
    auto* label = MakeRect("Label", button->transform(), {0, 0}, {300, 100})->object().AddComponent<Text>();
    label->text = "PLAY";
    // A decoration over the button that lets the pointer through.
    MakeImage("Shine", root, {0, 0}, {300, 100})->raycastTarget = false;

    MouseClick({-100, 0});
    MouseClick({0, 0});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(ui().Raycast(Screen({-100, 0}))->name, "Icon");
    EXPECT_EQ(ui().Raycast(Screen({0, 0}))->name, "Button");
}

TEST_F(PointerRoutingTest, ClickFiresOnceOnReleaseOverTheSameWidgetOnly) {
    int a = 0, b = 0;
    MakeButton("A", root, {-300, 0}, {200, 200}, &a);
    MakeButton("B", root, {300, 0}, {200, 200}, &b);

    Button* buttonA = engine.FindByPath("Canvas/A")->GetComponent<Button>();
    MouseMove({-300, 0});
    EXPECT_EQ(buttonA->state(), SelectionState::Highlighted) << "the mouse over it";
    MouseDown({-300, 0});
    EXPECT_EQ(buttonA->state(), SelectionState::Pressed);
    EXPECT_EQ(a, 0) << "nothing on the press itself";
    MouseUp({-300, 0});
    EXPECT_EQ(a, 1);
    Frame();
    Frame();
    EXPECT_EQ(a, 1) << "once";

    MouseDown({-300, 0});
    MouseUp({300, 0});  // released over another button
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);

    MouseDown({-300, 0});
    MouseMove({0, 0});  // slides off...
    EXPECT_EQ(buttonA->state(), SelectionState::Normal) << "held, but not over it";
    MouseUp({0, 0});  // ...and lets go over nothing
    EXPECT_EQ(a, 1);

    MouseDown({-300, 0});
    MouseMove({0, 0});
    MouseUp({-300, 0});  // back over it before letting go
    EXPECT_EQ(a, 2);

    // A tap that begins and ends between two frames clicks once, even when the ended
    // touch is seen again because nobody rolled the input over.
    Frame([&](InputState& in) {
        Touch t;
        t.position = Screen({300, 0});
        t.phase = TouchPhase::Ended;
        in.touches = {t};
    });
    engine.Step(kFrame);
    EXPECT_EQ(b, 1);
    b = 0;
    Frame();

    // Down and up between two frames still clicks.
    Frame([&](InputState& in) {
        in.mousePosition = Screen({300, 0});
        in.SetMouseButton(0, true);
        in.SetMouseButton(0, false);
    });
    EXPECT_EQ(b, 1);
}

TEST_F(PointerRoutingTest, WidgetsThatAreNotInteractableEnabledOrActiveTakeNoClick) {
    int clicks = 0;
    Button* button = MakeButton("B", root, {0, 0}, {200, 200}, &clicks);
    struct Case {
        const char* what;
        std::function<void(bool)> set;  // false: make it inert
    } cases[] = {
        {"interactable off", [&](bool on) { button->interactable = on; }},
        {"behaviour disabled", [&](bool on) { button->setEnabled(on); }},
        {"canvas group not interactable",
         [&](bool on) {
             auto* g = root.object().GetComponent<CanvasGroup>();
             if (!g) g = root.object().AddComponent<CanvasGroup>();
             g->interactable = on;
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(false);
        MouseClick({0, 0});
        EXPECT_EQ(clicks, 0);
        c.set(true);
        MouseClick({0, 0});
        EXPECT_EQ(clicks, 1);
        clicks = 0;
    }
    // A button made inert while held does not click on release.
    MouseDown({0, 0});
    button->interactable = false;
    MouseUp({0, 0});
    EXPECT_EQ(clicks, 0);
    button->interactable = true;

    button->object().SetActive(false);
    MouseClick({0, 0});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui().Raycast(Screen({0, 0})), nullptr) << "a hidden button does not block either";
}

TEST_F(PointerRoutingTest, PointerOverInterfaceFollowsTheMouseAndTouches) {
    MakeImage("Panel", root, {0, 0}, {400, 400});
    MakeImage("Glass", root, {600, 0}, {200, 200})->object().AddComponent<CanvasGroup>()->blocksRaycasts =
        false;
    MakeImage("Corner", root, {-960 + 50, -540 + 50}, {100, 100});  // covers (0, 0)

    Frame();
    EXPECT_FALSE(Input::IsPointerOverInterface()) << "no mouse has moved yet (a headless run has none)";
    MouseMove({0, 0});
    EXPECT_TRUE(Input::IsPointerOverInterface());
    EXPECT_TRUE(ui().IsPointerOverInterface(kMousePointer));
    MouseMove({300, 300});
    EXPECT_FALSE(Input::IsPointerOverInterface());
    MouseMove({600, 0});
    EXPECT_FALSE(Input::IsPointerOverInterface()) << "a group that blocks no raycasts lets it through";

    Frame([&](InputState& in) {
        Touch t;
        t.fingerId = 0;
        t.position = Screen({0, 0});
        t.phase = TouchPhase::Began;
        in.touches.push_back(t);
    });
    EXPECT_TRUE(Input::IsPointerOverInterface());
    EXPECT_TRUE(ui().IsPointerOverInterface(0));
    Frame([&](InputState& in) { in.touches[0].phase = TouchPhase::Ended; });
    Frame();
    EXPECT_FALSE(ui().IsPointerOverInterface(0));
    EXPECT_FALSE(Input::IsPointerOverInterface());
}

TEST_F(PointerRoutingTest, HoldBindingsGetDownAndUpPerFinger) {
    std::vector<std::string> log;
    auto hold = [&](const std::string& name, Vector2 at) {
        auto* b = MakeImage(name, root, at, {200, 200})->object().AddComponent<PointerBinding>();
        b->onPointerDown.AddListener([&log, name] { log.push_back(name + " down"); });
        b->onPointerUp.AddListener([&log, name] { log.push_back(name + " up"); });
        return b;
    };
    PointerBinding* up = hold("Up", {-300, 0});
    PointerBinding* down = hold("Down", {300, 0});
    auto touch = [&](int id, Vector2 at, TouchPhase phase) {
        Touch t;
        t.fingerId = id;
        t.position = Screen(at);
        t.phase = phase;
        return t;
    };
    Frame([&](InputState& in) { in.touches = {touch(0, {-300, 0}, TouchPhase::Began)}; });
    Frame([&](InputState& in) {
        in.touches = {touch(0, {-300, 0}, TouchPhase::Stationary), touch(1, {300, 0}, TouchPhase::Began)};
    });
    EXPECT_TRUE(up->held());
    EXPECT_TRUE(down->held());
    // Finger 0 slides off Up and is lifted elsewhere: Up still hears its release.
    Frame([&](InputState& in) {
        in.touches = {touch(0, {0, 300}, TouchPhase::Ended), touch(1, {300, 0}, TouchPhase::Stationary)};
    });
    EXPECT_FALSE(up->held());
    EXPECT_TRUE(down->held());
    EXPECT_EQ(log, (std::vector<std::string>{"Up down", "Down down", "Up up"}));

    // Hiding a held button lets go of it once; the later release adds nothing.
    log.clear();
    down->object().SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"Down up"}));
    Frame([&](InputState& in) { in.touches = {touch(1, {300, 0}, TouchPhase::Ended)}; });
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"Down up"}));

    // A touch that vanishes without an end (the window lost focus) is let go of too.
    log.clear();
    Frame([&](InputState& in) { in.touches = {touch(4, {-300, 0}, TouchPhase::Began)}; });
    Frame([&](InputState& in) { in.touches.clear(); });
    EXPECT_EQ(log, (std::vector<std::string>{"Up down", "Up up"}));
}

TEST_F(PointerRoutingTest, ScriptedClickTakesThePlayersPath) {
    int play = 0, cover = 0;
    Button* button = MakeButton("Play", root, {0, 0}, {200, 100}, &play);
    EXPECT_TRUE(ui().Click(*button));
    EXPECT_EQ(play, 1);

    Button* prompt = MakeButton("Prompt", root, {0, 0}, {600, 400}, &cover);  // a panel over it
    EXPECT_FALSE(ui().Click(*button));
    EXPECT_EQ(play, 1);
    EXPECT_EQ(cover, 1) << "the tap lands on what covers the button";
    EXPECT_TRUE(Log::Contains("Click on \"Canvas/Play\" landed on \"Canvas/Prompt\"."));

    prompt->object().SetActive(false);
    button->interactable = false;
    EXPECT_FALSE(ui().Click(*button));
    EXPECT_EQ(play, 1);
    EXPECT_TRUE(Log::Contains("it is not interactable"));
    button->interactable = true;

    // Scripted pointer at reference-canvas coordinates, at a different window size.
    SetScreen(1280, 720);
    ui().PointerDown({960, 540});
    EXPECT_EQ(play, 1);
    ui().PointerUp({960, 540});
    EXPECT_EQ(play, 2);
}

}  // namespace
}  // namespace tv::test
