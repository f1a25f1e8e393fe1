#pragma once
// The level's desktop keys, beside the on-screen controls: Escape pauses a flight and
// closes the pause panel, C is the camera button, W/S and Page Up/Down move the speed
// slider a step, Space drops water where the water button is offered. A gamepad's
// buttons arrive as these keys. The arrows hold the arrow buttons themselves.

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class Game_Manager;

class LevelKeys : public Behaviour {
  public:
    Ref<Game_Manager> manager;
    Ref<SceneObject> waterButton;
    float sliderStep = 0.1f;

    void Describe(Describer& d) override;
    void Update() override;

  private:
    bool Flying() const;
};

}  // namespace tv
