#include "simulator/LevelKeys.h"

#include "platform/Input.h"
#include "platform/ui/Slider.h"
#include "simulator/Game_Manager.h"

namespace tv {

TV_COMPONENT(LevelKeys);

void LevelKeys::Describe(Describer& d) {
    d.Field("manager", manager);
    d.Field("waterButton", waterButton);
    d.Field("sliderStep", sliderStep);
}

// Flying: the flight display is up with its flight controls (not the parking drive's).
bool LevelKeys::Flying() const {
    Game_Manager& gm = *manager;
    return gm.playPanel->activeInHierarchy() && gm.aeroPlaneControl->activeInHierarchy();
}

void LevelKeys::Update() {
    Game_Manager& gm = *manager;
    if (Input::GetKeyDown(KeyCode::Escape)) {
        if (gm.pausePanel->activeInHierarchy())
            gm.On_Resume();
        else if (gm.playPanel->activeInHierarchy())
            gm.On_Pause();
        return;
    }
    if (!Flying()) return;
    if (Input::GetKeyDown(KeyCode::C)) gm.On_ChangeCamera();
    if (Input::GetKeyDown(KeyCode::Space) && waterButton && waterButton->activeInHierarchy()) gm.On_Fire();
    float step = 0;
    if (Input::GetKeyDown(KeyCode::W) || Input::GetKeyDown(KeyCode::PageUp)) step += sliderStep;
    if (Input::GetKeyDown(KeyCode::S) || Input::GetKeyDown(KeyCode::PageDown)) step -= sliderStep;
    if (step != 0) {
        Slider& slider = *gm.speedSlider;
        slider.setValue(Mathf::Clamp(slider.value() + step, slider.minValue, slider.maxValue));
    }
}

}  // namespace tv
