#pragma once
// The flight test ground's own helper: shows the chosen plane (the stored plane, which
// --plane sets), makes the tilt inputs live, and lets the keyboard work the arrow-button
// flags and the speed slider as the level's on-screen controls would.

#include <vector>

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class Slider;
class TiltInput;

class FlightTestGround : public Behaviour {
  public:
    std::vector<Ref<SceneObject>> planes;
    Ref<Slider> speedSlider;
    Ref<TiltInput> tiltH, tiltV;
    float sliderStep = 0.1f;  // per press of W or S (PageUp / PageDown)

    int chosenPlane() const { return chosen_; }
    // Moves the speed slider as a player would (its value-changed bindings run).
    void SetSlider(float value);
    // Index of the plane to show: the stored plane, or the first when there is no such plane.
    int ChoosePlane() const;

    void Describe(Describer& d) override;
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void StepSlider(float delta);
    int chosen_ = 0;
};

}  // namespace tv
