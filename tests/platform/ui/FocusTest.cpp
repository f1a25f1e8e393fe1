#include "UiTestSupport.h"
#include "platform/ui/PointerBinding.h"
#include "platform/ui/ReservedKeys.h"
#include "platform/ui/Slider.h"

namespace tv::test {
namespace {

// Three buttons in a row and one above the middle one:
//              [Top]
//   [Left]   [Middle]   [Right]
class FocusTest : public UiTest {
  protected:
    Canvas* canvas = MakeCanvas();
    Transform& root = canvas->transform();
    int left = 0, middle = 0, right = 0, top = 0;
    Button* bLeft = MakeButton("Left", root, {-400, 0}, {200, 100}, &left);
    Button* bMiddle = MakeButton("Middle", root, {0, 0}, {200, 100}, &middle);
    Button* bRight = MakeButton("Right", root, {400, 0}, {200, 100}, &right);
    Button* bTop = MakeButton("Top", root, {30, 300}, {200, 100}, &top);
};

TEST_F(FocusTest, ArrowsMoveToTheNearestWidgetThatWayAndReturnPressesIt) {
    Frame();
    EXPECT_EQ(ui().focused(), nullptr);
    Tap(KeyCode::RightArrow);  // the first key only shows the focus, nearest the middle
    EXPECT_EQ(ui().focused(), bMiddle);
    EXPECT_TRUE(ui().focusVisible());
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(ui().focused(), bRight);
    Tap(KeyCode::RightArrow);  // nothing further right: stays
    EXPECT_EQ(ui().focused(), bRight);
    Tap(KeyCode::UpArrow);
    EXPECT_EQ(ui().focused(), bTop);
    Tap(KeyCode::LeftArrow);
    EXPECT_EQ(ui().focused(), bLeft) << "Middle is almost straight below, not to the left";
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(ui().focused(), bMiddle) << "nearest in line beats the one above";

    Key(KeyCode::Return, true);
    EXPECT_EQ(middle, 0) << "a click is on release, as with the pointer";
    EXPECT_EQ(bMiddle->state(), SelectionState::Pressed);
    Key(KeyCode::Return, false);
    EXPECT_EQ(middle, 1);
    EXPECT_EQ(bMiddle->state(), SelectionState::Highlighted);

    // The pointer hides the ring; a key brings it back.
    MouseMove({900, 500});
    MouseClick({900, 500});
    EXPECT_FALSE(ui().focusVisible());
}

TEST_F(FocusTest, HiddenCoveredAndInertWidgetsAreSkipped) {
    Frame();
    ui().SetFocus(bLeft);
    bMiddle->interactable = false;
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(ui().focused(), bRight) << "over the inert middle button";
    bMiddle->interactable = true;

    // A prompt panel over the row: the row's buttons cannot be reached under it.
    int ok = 0;
    Button* prompt = MakeButton("Prompt", root, {0, -50}, {1200, 300}, nullptr);
    Button* accept = MakeButton("Accept", prompt->transform(), {0, -60}, {200, 80}, &ok);
    Tap(KeyCode::LeftArrow);
    EXPECT_EQ(ui().focused(), prompt) << "the focus was under the panel: start again from the middle";
    Tap(KeyCode::DownArrow);
    EXPECT_EQ(ui().focused(), accept);
    prompt->object().SetActive(false);
    Key(KeyCode::Return, true);
    Key(KeyCode::Return, false);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(middle, 0) << "a hidden focus is shown again first, not pressed";
    EXPECT_EQ(ui().focused(), bMiddle);
}

TEST_F(FocusTest, AFocusedSliderStepsAlongItsAxisAndHeldKeysRepeat) {
    Image* track = MakeImage("Volume", root, {0, -300}, {600, 40});
    auto* s = track->object().AddComponent<Slider>();
    s->SetValueWithoutNotify(0.5f);
    Frame();
    ui().SetFocus(s);
    Tap(KeyCode::RightArrow);
    EXPECT_NEAR(s->value(), 0.6f, 1e-5);
    Tap(KeyCode::LeftArrow);
    Tap(KeyCode::LeftArrow);
    EXPECT_NEAR(s->value(), 0.4f, 1e-5);
    EXPECT_EQ(ui().focused(), s);
    Tap(KeyCode::UpArrow);
    EXPECT_EQ(ui().focused(), bMiddle) << "across its axis the focus moves on";

    // Holding a key repeats after a pause.
    ui().SetFocus(s);
    Key(KeyCode::RightArrow, true);
    EXPECT_NEAR(s->value(), 0.5f, 1e-5);
    for (int i = 0; i < 20; ++i) Frame();  // a third of a second: no repeat yet
    EXPECT_NEAR(s->value(), 0.5f, 1e-5);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_GT(s->value(), 0.65f);
    Key(KeyCode::RightArrow, false);
    float after = s->value();
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(s->value(), after);
}

TEST_F(FocusTest, AHoldKeyHoldsItsBindingAndDoesNotMoveTheFocus) {
    std::vector<std::string> log;
    auto* hold = MakeImage("Up Arrow", root, {0, -300}, {150, 150})->object().AddComponent<PointerBinding>();
    hold->holdKey = "UpArrow";
    hold->Awake();  // read the key as a scene file would have it set before waking
    hold->onPointerDown.AddListener([&] { log.push_back("down"); });
    hold->onPointerUp.AddListener([&] { log.push_back("up"); });
    Frame();
    ui().SetFocus(bMiddle);
    Key(KeyCode::UpArrow, true);
    EXPECT_TRUE(hold->held());
    EXPECT_EQ(ui().focused(), bMiddle);
    Key(KeyCode::UpArrow, false);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));

    // Focused and held with the submit key (gamepad A) it holds as well.
    ui().SetFocus(nullptr);
    auto* focusable = hold->object().AddComponent<Button>();
    ui().SetFocus(focusable);
    Key(KeyCode::Return, true);
    EXPECT_TRUE(hold->held());
    Key(KeyCode::Return, false);
    EXPECT_FALSE(hold->held());
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(FocusTest, ReservedKeysDoNotMoveTheFocusWhileTheirHolderIsShown) {
    // A flight display keeps the direction keys for steering; a panel over it navigates.
    SceneObject* display = engine.CreateObject("Flight display");
    display->SetActive(false);
    display->AddComponent<ReservedKeys>();
    display->SetActive(true);
    Frame();
    ui().SetFocus(bMiddle);
    for (KeyCode k : {KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::LeftArrow}) {
        Tap(k);
        EXPECT_EQ(ui().focused(), bMiddle);
    }
    display->SetActive(false);
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(ui().focused(), bRight) << "with the display hidden the keys navigate again";
}

}  // namespace
}  // namespace tv::test
