#pragma once
// Pointer-down and pointer-up events of one object, for buttons that act while held
// (the flight arrows). Up follows every down: when the pointer is released anywhere,
// when the press is taken over by a drag, and when the object is hidden or this
// behaviour is switched off while held (so no flag stays stuck). `holdKey` (a key name,
// "UpArrow") holds it from the keyboard or a gamepad's d-pad as well; the focused
// object's submit key (Return, gamepad A) holds it too.

#include <string>

#include "platform/Event.h"
#include "platform/Input.h"
#include "platform/ui/UiEvents.h"

namespace tv {

class PointerBinding final : public Behaviour, public PointerHandler {
  public:
    Event<> onPointerDown;
    Event<> onPointerUp;
    std::string holdKey;

    bool held() const { return presses_ > 0; }
    KeyCode key() const { return key_; }

    void Describe(Describer& d) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool WantsPress() const override { return true; }
    void OnPointerDown(const PointerEvent&) override { Press(); }
    void OnPointerUp(const PointerEvent&) override { Release(); }
    void OnSubmitDown() override { Press(); }
    void OnSubmitUp() override { Release(); }

    void Press();
    void Release();

  private:
    int presses_ = 0;  // pointers (and keys) holding it now
    KeyCode key_ = KeyCode::None;
};

}  // namespace tv
