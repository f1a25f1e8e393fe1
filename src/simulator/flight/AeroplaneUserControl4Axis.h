#pragma once
// The plane's input: once per physics step it reads the virtual axes (tilt for roll and
// pitch, "Horizontal" for yaw, "Vertical" for throttle), applies the on-screen arrow
// buttons in button mode, turns the axes into attitude commands and flies the model.

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class AeroplaneController;

class AeroplaneUserControl4Axis : public Behaviour {
  public:
    float maxRollAngle = 80.0f;
    float maxPitchAngle = 80.0f;
    Ref<AeroplaneController> m_Aeroplane;
    float m_Throttle = 0.0f;
    float m_Yaw = 0.0f;
    float pitchValue = 0.4f;
    float rollValue = 1.0f;

    // Written by the button panel.
    static bool up, Low, Left, Right, Controls, uppress;

    // Tab slows the game to 1 % while held.
    static constexpr float kSlowMotionScale = 0.01f;

    // The roll and pitch axis values after the button overrides (before the attitude step).
    struct Axes {
        float roll = 0.0f, pitch = 0.0f;
    };
    Axes ApplyButtons(Axes axes, bool buttonMode) const;

    void Describe(Describer& d) override;
    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;

  private:
    void HandleSlowMotion();
    void EndSlowMotion();

    bool tabHeld_ = false;     // a press seen and not yet released
    bool slowMotion_ = false;  // our 1 % time scale is in force
    float timeScaleBeforeSlow_ = 1.0f;
};

}  // namespace tv
