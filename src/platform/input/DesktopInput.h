#pragma once
// Turns the window's SDL events into the game's InputState: keys, the mouse (origin at
// the bottom-left of the window), the wheel, touches, gamepads and the emulated tilt.
//
// Each real frame: for each event: input.Handle(event, state); then, before each logical
// frame the engine runs: input.EndFrame(state, frameDt) (the engine rolls the presses over).
//
// Keys follow their position on the keyboard (scancodes), so I/J/K/L tilt the same
// way on any layout. A gamepad works where a pointer does: its d-pad and left stick act
// as the arrow keys (the interface moves its focus with them, and hold buttons can name
// them), A is Return (press the focused control), B and Start are Escape (back), X is
// Space, Y is B and the right shoulder is F (the mini mode's bomb and gun); the right and
// left triggers are Page Up and Page Down (the throttle: the speed slider in flight); its
// right stick tilts the emulated device. Mouse events
// that SDL makes up from touches, and touches made up from the mouse, are dropped so a
// finger is never counted twice.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Input.h"
#include "platform/input/TiltEmulator.h"

namespace tv {

class DesktopInput {
  public:
    DesktopInput() = default;
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    void BeginFrame(InputState& in);
    void Handle(const SDL_Event& e, InputState& in);
    // After the frame's events: the tilt eases and is written to `in.acceleration`.
    void EndFrame(InputState& in, float dt);
    // Lets go of every key, button and touch (the window lost the focus).
    void ReleaseAll(InputState& in);

    TiltEmulator& tilt() { return tilt_; }
    Vector2 leftStick() const;  // strongest of the connected gamepads, -1..1, +y up
    Vector2 rightStick() const;
    size_t gamepadCount() const { return pads_.size(); }
    // A short rumble of every connected gamepad (a pad without motors ignores it).
    void Rumble();

    static KeyCode KeyFromScancode(SDL_Scancode code);

    float stickPress = 0.5f;     // a stick past this acts as an arrow key...
    float stickRelease = 0.35f;  // ...until it comes back inside this

  private:
    enum Source : std::uint8_t { kKeyboard = 1, kPadButton = 2, kStick = 4, kTrigger = 8 };
    struct Pad {
        SDL_JoystickID id = -1;
        SDL_GameController* handle = nullptr;
        std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
        Vector2 left, right;
        float trigger = 0.0f, leftTrigger = 0.0f;
    };
    struct Finger {
        SDL_TouchID touch = 0;
        SDL_FingerID finger = 0;
        int id = 0;
        std::uint32_t lastMove = 0;  // ms, the event clock
    };

    void SetSource(InputState& in, KeyCode key, Source source, bool on);
    Pad& PadFor(SDL_JoystickID id);
    void RefreshPadKeys(InputState& in);
    void HandleTouch(const SDL_TouchFingerEvent& e, InputState& in);
    void HandleController(const SDL_Event& e, InputState& in);
    Vector2 Strongest(bool left) const;

    std::array<std::uint8_t, InputState::kKeys> sources_{};
    std::vector<Pad> pads_;
    std::vector<Finger> fingers_;
    bool numpadLeft_ = false, numpadRight_ = false, numpadForward_ = false, numpadBack_ = false;
    TiltEmulator tilt_;
};

}  // namespace tv
