#pragma once
// The on-screen flight control panel: four arrow buttons on a backdrop (button mode) or
// the tilt inputs (tilt mode), the switch between the two, and the level-1 hint
// animations. The arrows write the button flags the flight input reads.
//
// The panel shows the stored mode, and changes with it at once (the switch, the pause
// panel's toggles). A level may hold parts of it back for its hints to bring in (levels 1
// and 2 start without some arrows): a held-back part stays hidden in either mode until it
// is brought in. In button mode the arrow keys (and a gamepad's d-pad or left stick) hold
// the arrows whether or not they are shown yet, so every level can be steered from the
// start in either mode; in tilt mode the same keys tilt (TiltInput).

#include <array>
#include <vector>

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
    void Update() override;
    void OnDisable() override;

    void UP_pointerDown();
    void UP_pointerUp();
    void Down_pointerDown();
    void Down_pointerUp();
    void Right_pointerDown();
    void Right_pointerUp();
    void Left_pointerDown();
    void Left_pointerUp();
    void ChangeControls();

    // Shows the stored mode now ("MobileControlType": 1 buttons, 0 tilt; another value
    // leaves the panel as it is).
    void ShowStoredMode();
    // Hides a part of the panel until BringIn (the level's hints bring it in).
    void HoldBack(const Ref<SceneObject>& part);
    // From now on the part shows whenever its mode does.
    void BringIn(const Ref<SceneObject>& part);
    bool heldBack(const SceneObject* part) const;

  private:
    void ShowMode(bool buttonMode);
    void ReleaseKeys();
    std::vector<Ref<SceneObject>> heldBack_;
    std::array<bool, 4> keyHolding_{};  // up, down, left, right held by their arrow key
};

}  // namespace tv
