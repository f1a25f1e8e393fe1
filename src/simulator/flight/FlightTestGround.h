#pragma once
// The flight test ground's own helper: shows the chosen plane (the --plane option, else the
// stored plane), makes the tilt inputs live, and lets the keyboard work the arrow-button
// flags and the speed slider as the level's on-screen controls would.

#include <vector>

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class Slider;
class TiltInput;

class FlightTestGround : public Behaviour {
  public:
    // Set from the command line (--plane N); -1 when not given.
    static int planeOption;

    std::vector<Ref<SceneObject>> planes;
    Ref<Slider> speedSlider;
    Ref<TiltInput> tiltH, tiltV;
    float sliderStep = 0.1f;  // per press of W or S (PageUp / PageDown)

    int chosenPlane() const { return chosen_; }
    // Moves the speed slider as a player would (its value-changed bindings run).
    void SetSlider(float value);
    // Index of the plane to show: the option, else the stored plane, clamped to the list.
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
