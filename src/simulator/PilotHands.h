#pragma once
// The automatic pilot's hands: what it asks of the flight (a bank and a pitch, the speed
// slider, the water drop, the parking vehicle) done with the controls a player has in the
// stored steering mode, and only with them.
//
// Two ways to work them. `Controls`: the level's own controls, as a player's fingers do:
// tilt mode tilts (it writes the axes the tilt inputs write), button mode holds the arrows
// (through their handlers, as the arrow keys do, shown or not), the slider is dragged, the
// water button and the vehicle's buttons pressed. `Keys`: only key presses and releases
// sent as a keyboard sends them (through the window's event queue in a window): the arrow
// keys, W/S for the slider, Space for the water, the arrows again for the vehicle. `Pad`:
// the same presses made on a gamepad (the window's scripted pad, which SDL reports as one
// plugged in): the d-pad for the arrows, the right and left triggers for the slider, X for
// the water.
//
// An arrow is on or off, so a steady bank or pitch between the two is made as a player
// makes it, by tapping: each control is held for the share of the time that gives the asked
// value on average, a press or a release lasting at least `kShortestTap` (the plane's own
// slowness smooths the taps). In button mode a held turn arrow banks by the plane's
// `rollValue`, also pitches the nose up by its `pitchValue` and wins over up and down; the
// taps share the time out so.

#include <array>
#include <vector>

#include "platform/Input.h"
#include "platform/Math.h"

namespace tv {

class Game_Manager;
class CarDriver;
class AeroplaneUserControl4Axis;
class Slider;
class Engine;

// Chooses, frame by frame, which of a few on-off settings to hold so that their average
// follows a wanted value. Each setting gives a value (a roll and a pitch); the value still
// owed (wanted minus given, summed over time) picks the setting that pays it back best over
// the next tap.
class TapModulator {
  public:
    static constexpr float kShortestTap = 0.1f;  // seconds a press or a release lasts at least
    static constexpr float kMostOwed = 1.0f;     // axis-seconds owed at most (what was asked and not given)

    // `given` is what the settings give; `rampRate` how fast (axis units a second) the
    // controls move to a new setting's value (0: at once).
    void Reset();
    // `rollWeight` says how much more a roll owed counts than a pitch owed, where both
    // cannot be paid at once (a held turn arrow leaves the pitch to the plane).
    int Next(Vector2 want, const std::vector<Vector2>& given, float rampRate, float rollWeight, float dt);
    Vector2 delivered() const { return delivered_; }
    static Vector2 Reachable(Vector2 want, const std::vector<Vector2>& given, float rollWeight);
    int holding() const { return holding_; }

  private:
    Vector2 owed_;
    Vector2 delivered_;  // what the controls give now (moving towards the held setting's value)
    int holding_ = 0;
    float heldFor_ = 1e9f;
};

class PilotHands {
  public:
    enum class Way { Controls, Keys, Pad };

    void SetWay(Way way) { way_ = way; }
    Way way() const { return way_; }
    // The stored mode and the panel: button mode when the flight input takes the arrows.
    static bool ButtonMode();

    // The bank and pitch asked, as the tilt axes ask them: shares of the plane's limits,
    // -1..1 (in button mode the bank up to the plane's rollValue, as far as a held turn arrow
    // goes), a positive pitch lowering the nose; for the `dt` seconds of this frame.
    // `rollWeight`: how much the bank matters beside the pitch where arrows cannot give both.
    void Steer(Game_Manager& gm, const AeroplaneUserControl4Axis* input, float roll, float pitch,
               float rollWeight, float dt);
    // Neither bank nor pitch asked: the arrows let go, the tilt back to level.
    void Centre(Game_Manager& gm);
    void SetSlider(Game_Manager& gm, float value, float dt);
    void DropWater(Game_Manager& gm);
    void Drive(Game_Manager& gm, CarDriver& car, bool gas, int turn);  // turn: -1 left, 1 right
    // Lets go of everything held, as a player lifting their fingers.
    void Release(Game_Manager* gm);

  private:
    enum Arrow { kUp, kDown, kLeft, kRight, kArrowCount };
    void HoldArrows(Game_Manager& gm, std::array<bool, kArrowCount> held);
    void Key(KeyCode key, bool down);                        // by keys, or by the pad's control for that key
    bool Pressing() const { return way_ != Way::Controls; }  // presses keys or pad controls
    Engine* engine_ = nullptr;

    Way way_ = Way::Controls;
    float waterPressFor_ = -1.0f;  // how long the pad's water press has been held (-1: not held)
    bool buttonMode_ = false;
    bool steering_ = false;
    TapModulator taps_;
    std::vector<Vector2> given_;
    std::vector<std::array<bool, kArrowCount>> arrowsOf_;
    std::array<bool, kArrowCount> arrows_{};  // held now
    // The slider by keys: one tap a step.
    KeyCode sliderKey_ = KeyCode::None;
    float sliderKeyFor_ = 0.0f, sinceSliderTap_ = 1e9f;
    // The vehicle.
    bool driving_ = false;
    std::array<bool, 3> carKeys_{};  // gas, left, right held by keys
};

}  // namespace tv
