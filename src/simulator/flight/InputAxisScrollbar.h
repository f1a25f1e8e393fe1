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

    void Describe(Describer& d) override;
    void OnEnable() override;

  private:
    Coroutine FindPlayer();
};

}  // namespace tv
