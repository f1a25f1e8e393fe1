/*
 * Turns a slider position into a throttle axis value and an air-brake setting. Enabling the
 * component starts a search for the player; until it succeeds, HandleInput still writes the axis
 * but leaves the brakes alone.
 */
#include "simulator/flight/InputAxisScrollbar.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/ui/Slider.h"
#include "simulator/flight/AeroplaneController.h"
#include "simulator/flight/CrossPlatformInputManager.h"

namespace tv {

TV_COMPONENT(InputAxisScrollbar);

void InputAxisScrollbar::Describe(Describer& d) {
    d.Field("axis", axis);
    d.Field("speedSlider", speedSlider);
    d.Field("currentPlayer", currentPlayer);
    d.Field("planeController", planeController);
    d.Method("HandleInput", &InputAxisScrollbar::HandleInput);
}

void InputAxisScrollbar::OnEnable() {
    StartCoroutine(FindPlayer());
}

Coroutine InputAxisScrollbar::FindPlayer() {
    SceneObject* player = FindWithTag("Player");
    // The player may appear later than this component, so the search repeats after each 0.1 second
    // wait instead of failing.
    while (!player) {
        co_await zeroPointOne;
        player = FindWithTag("Player");
    }
    currentPlayer = player;
    planeController = player->GetComponent<AeroplaneController>();
}

void InputAxisScrollbar::HandleInput(float value) {
    // Maps 0..1 onto -1..1: a slider at 0.75 writes 0.5, and the middle writes 0.
    CrossPlatformInputManager::SetAxis(axis, value * 2.0f - 1.0f);
    if (!currentPlayer) return;
    const Slider& slider = *speedSlider;
    AeroplaneController& plane = *planeController;
    // With a maximum of 1, positions above 0.8 release the brakes. At 0.5 they are on with an
    // effect of 2.5.
    if (slider.value() > slider.maxValue - 0.2f) {
        plane.AirBrakes = false;
    } else {
        plane.AirBrakes = true;
        plane.m_AirBrakesEffect = AirBrakesEffect(value);
    }
}

float InputAxisScrollbar::AirBrakesEffect(float value) {
    // The floor applies before scaling, so 0.05 and 0 both give 0.5, while 0.4 gives 2.
    return std::max(value, kLowestBrakeSetting) * 5.0f;
}

}  // namespace tv
