#pragma once
// The on-screen flight control panel: four arrow buttons on a backdrop (button mode) or
// the tilt inputs (tilt mode), the switch between the two, and the level-1 hint
// animations. The arrows write the button flags the flight input reads.

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class buttonscontroller : public Behaviour {
  public:
    Ref<SceneObject> changeControlBtn;
    Ref<SceneObject> arrowBtn, tiltBtn;
    Ref<SceneObject> upBtn, downBtn, leftBtn, rightBtn;
    Ref<SceneObject> bg;
    Ref<SceneObject> tiltV, tiltH;
    Ref<SceneObject> sliderAnim, sliderAnim2;
    Ref<SceneObject> arrowAnim, arrowrAnim2;

    void Describe(Describer& d) override;
    void Start() override;

    void UP_pointerDown();
    void UP_pointerUp();
    void Down_pointerDown();
    void Down_pointerUp();
    void Right_pointerDown();
    void Right_pointerUp();
    void Left_pointerDown();
    void Left_pointerUp();
    void ChangeControls();

  private:
    void ShowMode(bool buttonMode);
};

}  // namespace tv
