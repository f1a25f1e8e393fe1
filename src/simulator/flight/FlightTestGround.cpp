/*
 * Sets up a flight scene from the stored preferences and then turns key presses into the static
 * control flags and slider moves. Awake picks the plane, switches the others off and fills in a
 * missing control type; Start reads that preference, so it relies on Awake having run. Start also
 * calibrates both tilt inputs, which write nothing until then. From there Update changes state
 * only on key edges, and the flags hold their values between them.
 */
#include "simulator/flight/FlightTestGround.h"

#include "foundation/StoredKeys.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/ui/Slider.h"
#include "simulator/flight/AeroplaneUserControl4Axis.h"
#include "simulator/flight/TiltInput.h"

namespace tv {

TV_COMPONENT(FlightTestGround);

void FlightTestGround::Describe(Describer& d) {
    d.Field("planes", planes);
    d.Field("speedSlider", speedSlider);
    d.Field("tiltH", tiltH);
    d.Field("tiltV", tiltV);
    d.Field("sliderStep", sliderStep);
    d.Property("chosenPlane", &FlightTestGround::chosenPlane);
    d.Method("SetSlider", &FlightTestGround::SetSlider);
}

// Returns -1 for an empty list, which matches no index in Awake. With three planes, a stored 3 or
// -1 logs a warning and gives 0; the stored preference itself is left as it was.
int FlightTestGround::ChoosePlane() const {
    int count = static_cast<int>(planes.size());
    if (count == 0) return -1;
    int wanted = Prefs::GetInt(Keys::Plane, 0);
    if (wanted < 0 || wanted >= count) {
        Log::Warning("Flight test ground: there is no plane " + std::to_string(wanted) +
                     "; showing plane 0.");
        wanted = 0;
    }
    return wanted;
}

void FlightTestGround::Awake() {
    chosen_ = ChoosePlane();
    // Each plane is set explicitly, on or off, so the result does not depend on which ones the
    // scene had active. Empty references are skipped.
    for (int i = 0; i < static_cast<int>(planes.size()); ++i)
        if (SceneObject* plane = planes[i].get()) plane->SetActive(i == chosen_);
    // As the menu does for a new player: arrow buttons unless tilt was chosen.
    if (!Prefs::HasKey(Keys::MobileControlType)) Prefs::SetInt(Keys::MobileControlType, 1);
}

void FlightTestGround::Start() {
    // Only a stored 1 selects the arrow buttons; any other value leaves Controls false.
    AeroplaneUserControl4Axis::Controls = Prefs::GetInt(Keys::MobileControlType) == 1;
    // Matches the state PressPitch leaves after a release: no pitch key is down yet.
    AeroplaneUserControl4Axis::uppress = true;
    if (TiltInput* h = tiltH.get()) h->resetTiltAngle_ForwardAxis();
    if (TiltInput* v = tiltV.get()) v->resetTiltAngle_SidewayAxis();
}

// Clamps to the slider's own limits: with a maximum of 1, a step of 0.1 from 0.95 lands on 1, not
// 1.05.
void FlightTestGround::StepSlider(float delta) {
    Slider* slider = speedSlider.get();
    if (!slider) return;
    slider->setValue(Mathf::Clamp(slider->value() + delta, slider->minValue, slider->maxValue));
}

namespace {
// Keeps uppress the opposite of the key state while setting the given pitch flag. The roll keys
// bypass this and leave uppress alone.
void PressPitch(bool& flag, bool down) {
    AeroplaneUserControl4Axis::uppress = !down;
    flag = down;
}
}  // namespace

void FlightTestGround::SetSlider(float value) {
    if (Slider* slider = speedSlider.get()) slider->setValue(value);
}

void FlightTestGround::Update() {
    using Control = AeroplaneUserControl4Axis;
    // Up pushes the nose down and Down pulls it up, as the on-screen arrows do.
    if (Input::GetKeyDown(KeyCode::UpArrow)) PressPitch(Control::up, true);
    // The release has to be handled too: the flags are static and nothing else in Update clears
    // them.
    if (Input::GetKeyUp(KeyCode::UpArrow)) PressPitch(Control::up, false);
    if (Input::GetKeyDown(KeyCode::DownArrow)) PressPitch(Control::Low, true);
    if (Input::GetKeyUp(KeyCode::DownArrow)) PressPitch(Control::Low, false);
    if (Input::GetKeyDown(KeyCode::LeftArrow)) Control::Left = true;
    if (Input::GetKeyUp(KeyCode::LeftArrow)) Control::Left = false;
    if (Input::GetKeyDown(KeyCode::RightArrow)) Control::Right = true;
    if (Input::GetKeyUp(KeyCode::RightArrow)) Control::Right = false;
    // Acts on the press only, so holding the key moves the slider a single step.
    if (Input::GetKeyDown(KeyCode::W) || Input::GetKeyDown(KeyCode::PageUp)) StepSlider(sliderStep);
    if (Input::GetKeyDown(KeyCode::S) || Input::GetKeyDown(KeyCode::PageDown)) StepSlider(-sliderStep);
}

}  // namespace tv
