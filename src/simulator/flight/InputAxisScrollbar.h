#pragma once
// The speed slider's link to the plane: its position writes the throttle axis, and below
// the top fifth of its travel it turns the plane's air brakes on, harder the higher it is.

#include <string>

#include "platform/Coroutine.h"
#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class Slider;
class AeroplaneController;

class InputAxisScrollbar : public Behaviour {
  public:
    std::string axis;
    Ref<Slider> speedSlider;
    Ref<SceneObject> currentPlayer;
    Ref<AeroplaneController> planeController;
    WaitForSeconds zeroPointOne{0.1f};

    // Bound to the slider's value-changed event.
    void HandleInput(float value);
    // The air-brake effect at a slider position below the top fifth. The bottom brakes no
    // weaker than a tenth of the travel does: with no brake at all the plane dived faster
    // at the bottom than at any other setting, so a player lowering the speed sped up.
    static float AirBrakesEffect(float value);
    static constexpr float kLowestBrakeSetting = 0.1f;

    void Describe(Describer& d) override;
    void OnEnable() override;

  private:
    Coroutine FindPlayer();
};

}  // namespace tv
