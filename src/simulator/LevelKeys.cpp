/*
 * Polls the keyboard once a frame and turns presses into calls on the level's controller or moves
 * of its speed slider. Escape is handled first and ends the frame's work; the other keys count
 * only while the flight controls are showing.
 */
#include "simulator/LevelKeys.h"

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/ui/Slider.h"
#include "simulator/Game_Manager.h"

namespace tv {

TV_COMPONENT(LevelKeys);

void LevelKeys::Describe(Describer& d) {
    d.Field("manager", manager);
    d.Field("waterButton", waterButton);
    d.Field("sliderStep", sliderStep);
    d.Field("sliderRate", sliderRate);
    d.Field("sliderHold", sliderHold);
}

// Flying: the flight display is up with its flight controls (not the parking drive's).
bool LevelKeys::Flying() const {
    Game_Manager& gm = *manager;
    return gm.playPanel->activeInHierarchy() && gm.aeroPlaneControl->activeInHierarchy();
}

void LevelKeys::Update() {
    Game_Manager& gm = *manager;
    if (Input::GetKeyDown(KeyCode::Escape)) {
        // The pause panel is tested first, so Escape can still close it; an ended level can't be
        // paused.
        if (gm.pausePanel->activeInHierarchy())
            gm.On_Resume();
        else if (gm.playPanel->activeInHierarchy() && !gm.LevelEnded())
            gm.On_Pause();
        return;
    }
    if (!Flying()) return;
    if (Input::GetKeyDown(KeyCode::C)) gm.On_ChangeCamera();
    // On_Fire tests neither route nor range itself, so the visible button is the condition here.
    if (Input::GetKeyDown(KeyCode::Space) && waterButton && waterButton->activeInHierarchy()) gm.On_Fire();
    // A press steps a tenth; held on (a gamepad's trigger), the slider keeps moving.
    auto way = [](bool (*test)(KeyCode)) {
        return (test(KeyCode::W) || test(KeyCode::PageUp) ? 1 : 0) -
               (test(KeyCode::S) || test(KeyCode::PageDown) ? 1 : 0);
    };
    int pressed = way(Input::GetKeyDown), held = way(Input::GetKey);
    float step = static_cast<float>(pressed) * sliderStep;
    // A new press, or opposite keys cancelling to 0, restarts the hold timer.
    if (pressed != 0 || held == 0) {
        held_ = 0;
    } else {
        held_ += Time::unscaledDeltaTime();
        // With the defaults, holding W for one second adds about 0.1 + 0.7 * 0.5 = 0.45.
        if (held_ > sliderHold) step += static_cast<float>(held) * sliderRate * Time::unscaledDeltaTime();
    }
    if (step != 0) {
        Slider& slider = *gm.speedSlider;
        slider.setValue(Mathf::Clamp(slider.value() + step, slider.minValue, slider.maxValue));
    }
}

}  // namespace tv
