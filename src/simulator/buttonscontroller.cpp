/*
 * Turns presses on the flight panel into static flags on AeroplaneUserControl4Axis and keeps the
 * chosen control mode in the preferences. Start restores the stored mode and clears the flags, the
 * pointer handlers then set and clear them as buttons go down and up, and ChangeControls swaps the
 * mode and stores it. ShowMode is the one place where the mode flag and the visible objects
 * change, which keeps them in step.
 */
#include "simulator/buttonscontroller.h"

#include "foundation/StoredKeys.h"
#include "platform/Prefs.h"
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
// switch to arrows and the tilt inputs.
void buttonscontroller::ShowMode(bool buttonMode) {
    Flags::Controls = buttonMode;
    // The lists hold addresses of the Ref members, hence the double dereference. An object in
    // neither list, such as changeControlBtn, is left as it is.
    for (auto* o : {&upBtn, &downBtn, &leftBtn, &rightBtn, &tiltBtn, &bg}) (*o)->SetActive(buttonMode);
    for (auto* o : {&arrowBtn, &tiltV, &tiltH}) (*o)->SetActive(!buttonMode);
}

void buttonscontroller::Start() {
    int type = Prefs::GetInt(Keys::MobileControlType);
    // 1 means buttons and 0 means tilt. Any other stored value leaves the mode flag and the
    // objects as they were.
    if (type == 1 || type == 0) ShowMode(type == 1);
    // The flags are static and outlive this panel, so a button held when an earlier one went away
    // would otherwise still count as pressed.
    Flags::uppress = true;
    Flags::up = Flags::Low = Flags::Right = Flags::Left = false;
}

void buttonscontroller::UP_pointerDown() {
    // The up and down buttons also clear `uppress` while pressed and set it again on release; left
    // and right have no such flag.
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
    // A stored 0 becomes 1 and shows the buttons; a stored 1, or any other value, becomes 0 and
    // shows the tilt inputs. So one press also brings an odd value back into range.
    int n = Prefs::GetInt(Keys::MobileControlType) == 0 ? 1 : 0;
    ShowMode(n == 1);
    Prefs::SetInt(Keys::MobileControlType, n);
}

}  // namespace tv
