#pragma once
// The level's desktop keys, beside the on-screen controls: Escape pauses a flight and
// closes the pause panel, C is the camera button, W/S and Page Up/Down move the speed
// slider a step (and on while held), Space drops water where the water button is offered.
// A gamepad arrives as these keys: its triggers are Page Up/Down, X is Space, B Escape.
// The arrows (the d-pad, the left stick) hold the arrow buttons themselves.

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class Game_Manager;

class LevelKeys : public Behaviour {
  public:
    Ref<Game_Manager> manager;
    Ref<SceneObject> waterButton;
    float sliderStep = 0.1f;  // a press of W/S, Page Up/Down or a trigger pull
    float sliderRate = 0.5f;  // per second while held past `sliderHold` seconds
    float sliderHold = 0.3f;

    void Describe(Describer& d) override;
    void Update() override;

  private:
    bool Flying() const;
    float held_ = 0;
};

}  // namespace tv
