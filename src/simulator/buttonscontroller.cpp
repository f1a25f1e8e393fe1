/*
 * Turns the on-screen arrows and the arrow keys into the static flags of
 * AeroplaneUserControl4Axis, and shows the controls that fit the stored control type. Pointer
 * events and keys end in the same down and up methods, so Update has to work out who still holds
 * an arrow before it lets go. The stored type is 1 for buttons and 0 for tilt. Parts a level holds
 * back are kept in a list that is consulted when the arrows are shown.
 */
#include "simulator/buttonscontroller.h"

#include <algorithm>

#include "foundation/StoredKeys.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/ui/PointerBinding.h"
#include "simulator/flight/AeroplaneUserControl4Axis.h"

namespace tv {

TV_COMPONENT(buttonscontroller);

namespace {
using Flags = AeroplaneUserControl4Axis;
}

void buttonscontroller::Describe(Describer& d) {
    d.Field("changeControlBtn", changeControlBtn);
    d.Field("arrowBtn", arrowBtn);
    d.Field("tiltBtn", tiltBtn);
    d.Field("upBtn", upBtn);
    d.Field("downBtn", downBtn);
    d.Field("leftBtn", leftBtn);
    d.Field("rightBtn", rightBtn);
    d.Field("bg", bg);
    d.Field("tiltV", tiltV);
    d.Field("tiltH", tiltH);
    d.Field("sliderAnim", sliderAnim);
    d.Field("sliderAnim2", sliderAnim2);
    d.Field("arrowAnim", arrowAnim);
    d.Field("arrowrAnim2", arrowrAnim2);
    d.Method("UP_pointerDown", &buttonscontroller::UP_pointerDown);
    d.Method("UP_pointerUp", &buttonscontroller::UP_pointerUp);
    d.Method("Down_pointerDown", &buttonscontroller::Down_pointerDown);
    d.Method("Down_pointerUp", &buttonscontroller::Down_pointerUp);
    d.Method("Right_pointerDown", &buttonscontroller::Right_pointerDown);
    d.Method("Right_pointerUp", &buttonscontroller::Right_pointerUp);
    d.Method("Left_pointerDown", &buttonscontroller::Left_pointerDown);
    d.Method("Left_pointerUp", &buttonscontroller::Left_pointerUp);
    d.Method("ChangeControls", &buttonscontroller::ChangeControls);
}

// Button mode shows the arrows, their backdrop and the switch to tilt; tilt mode the
// switch to arrows and the tilt inputs. What the level holds back stays hidden either way.
void buttonscontroller::ShowMode(bool buttonMode) {
    Flags::Controls = buttonMode;
    for (auto* o : {&upBtn, &downBtn, &leftBtn, &rightBtn, &tiltBtn, &bg})
        (*o)->SetActive(buttonMode && !heldBack(o->get()));
    for (auto* o : {&arrowBtn, &tiltV, &tiltH}) (*o)->SetActive(!buttonMode);
}

void buttonscontroller::ShowStoredMode() {
    int type = Prefs::GetInt(Keys::MobileControlType);
    // Any other stored value leaves both the parts and the Controls flag as they are.
    if (type == 1 || type == 0) ShowMode(type == 1);
}

bool buttonscontroller::heldBack(const SceneObject* part) const {
    return std::any_of(heldBack_.begin(), heldBack_.end(), [part](auto& r) { return r.get() == part; });
}

void buttonscontroller::HoldBack(const Ref<SceneObject>& part) {
    if (!part) return;
    // Listed once, however often the same part is held back.
    if (!heldBack(part.get())) heldBack_.push_back(part);
    part->SetActive(false);
}

void buttonscontroller::BringIn(const Ref<SceneObject>& part) {
    // A part that isn't held back is ignored, so this call can't show an arrow that the present
    // mode hides.
    if (!part || !heldBack(part.get())) return;
    std::erase_if(heldBack_, [&part](auto& r) { return r.get() == part.get(); });
    // The switch shows in both modes; an arrow or the backdrop only in button mode.
    bool arrowPart = part.get() != changeControlBtn.get();
    int type = Prefs::GetInt(Keys::MobileControlType);
    // For an arrow part, type 1 shows it and type 0 keeps it hidden; any other value falls back on
    // the mode last set in Controls.
    part->SetActive(!arrowPart || type == 1 || (type != 0 && Flags::Controls));
}

void buttonscontroller::Start() {
    ShowStoredMode();
    // The flags are static and outlive this object, so a press left over from an earlier one has
    // to be cleared here.
    Flags::uppress = true;
    Flags::up = Flags::Low = Flags::Right = Flags::Left = false;
}

namespace {
// Each arrow: its key, its button, what its presses do, and the flag they set.
struct Arrow {
    KeyCode key;
    // Pointers to members, so that one table serves any controller and a single loop handles all
    // the arrows.
    Ref<SceneObject> buttonscontroller::*button;
    void (buttonscontroller::*down)();
    void (buttonscontroller::*up)();
    bool* flag;
};
// A row's position is also its index in keyHolding_, so a new row needs a slot there too.
const Arrow kArrows[] = {
    {KeyCode::UpArrow, &buttonscontroller::upBtn, &buttonscontroller::UP_pointerDown,
     &buttonscontroller::UP_pointerUp, &Flags::up},
    {KeyCode::DownArrow, &buttonscontroller::downBtn, &buttonscontroller::Down_pointerDown,
     &buttonscontroller::Down_pointerUp, &Flags::Low},
    {KeyCode::LeftArrow, &buttonscontroller::leftBtn, &buttonscontroller::Left_pointerDown,
     &buttonscontroller::Left_pointerUp, &Flags::Left},
    {KeyCode::RightArrow, &buttonscontroller::rightBtn, &buttonscontroller::Right_pointerDown,
     &buttonscontroller::Right_pointerUp, &Flags::Right},
};

// True only while a pointer is down on the button; a missing button or binding counts as not held.
bool PointerHolds(const Ref<SceneObject>& button) {
    if (!button) return false;
    auto* binding = button->GetComponent<PointerBinding>();
    return binding && binding->held();
}
}  // namespace

// The arrow keys hold the arrows in button mode, shown or not. A key keeps its arrow held
// while it is down, also when a pointer that held the same arrow lets go.
void buttonscontroller::Update() {
    // Both the live flag and the stored type must say button mode. Otherwise held keys are let go,
    // so none stays pressed after a change to tilt.
    if (!Flags::Controls || Prefs::GetInt(Keys::MobileControlType) != 1) {
        ReleaseKeys();
        return;
    }
    for (size_t i = 0; i < std::size(kArrows); ++i) {
        const Arrow& a = kArrows[i];
        if (Input::GetKey(a.key)) {
            // Calls down when the key is first seen, and again if the flag was cleared meanwhile:
            // with Left held by key and pointer, lifting the pointer clears the flag and the next
            // Update sets it again.
            if (!keyHolding_[i] || !*a.flag) (this->*a.down)();
            keyHolding_[i] = true;
        } else if (keyHolding_[i]) {
            keyHolding_[i] = false;
            // The reverse case: letting go of the key leaves the arrow pressed while a pointer is
            // still on it.
            if (!PointerHolds(this->*a.button)) (this->*a.up)();
        }
    }
}

void buttonscontroller::ReleaseKeys() {
    for (size_t i = 0; i < std::size(kArrows); ++i) {
        // Only arrows held by a key are touched, so repeated calls do nothing more and an arrow
        // held by pointer alone is left pressed.
        if (!keyHolding_[i]) continue;
        keyHolding_[i] = false;
        const Arrow& a = kArrows[i];
        if (!PointerHolds(this->*a.button)) (this->*a.up)();
    }
}

void buttonscontroller::OnDisable() {
    // While disabled, Update can't notice a key coming up, and the static flag would stay set.
    ReleaseKeys();
}

void buttonscontroller::UP_pointerDown() {
    // Shared by Up and Down: a press of either clears uppress and a release sets it, whereas Left
    // and Right change nothing but their own flag.
    Flags::uppress = false;
    Flags::up = true;
}
void buttonscontroller::UP_pointerUp() {
    Flags::uppress = true;
    Flags::up = false;
}
void buttonscontroller::Down_pointerDown() {
    Flags::uppress = false;
    Flags::Low = true;
}
void buttonscontroller::Down_pointerUp() {
    Flags::uppress = true;
    Flags::Low = false;
}
void buttonscontroller::Right_pointerDown() {
    Flags::Right = true;
}
void buttonscontroller::Right_pointerUp() {
    Flags::Right = false;
}
void buttonscontroller::Left_pointerDown() {
    Flags::Left = true;
}
void buttonscontroller::Left_pointerUp() {
    Flags::Left = false;
}

void buttonscontroller::ChangeControls() {
    // Type 0 becomes 1, and every other value becomes 0.
    int n = Prefs::GetInt(Keys::MobileControlType) == 0 ? 1 : 0;
    // Stored before the parts change, because Update reads the stored type as well as the flag and
    // handles keys only when both agree.
    Prefs::SetInt(Keys::MobileControlType, n);
    ShowMode(n == 1);
}

}  // namespace tv
