#pragma once
// The common part of the widgets a player presses: the interactable flag, the colour
// tint of the target graphic for each state, and a place in keyboard/gamepad focus.

#include "platform/Describe.h"
#include "platform/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiEvents.h"

namespace tv {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Behaviour, public PointerHandler {
  public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // empty: the graphic on this object, if any
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void Describe(Describer& d) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Interactable, and no canvas group above switches it off.
    bool IsInteractable() const;
    SelectionState state() const { return state_; }

    bool WantsPress() const override { return true; }
    // A direction key while this widget has the focus; true when the widget used it
    // (a slider steps its value) so the focus stays.
    virtual bool OnMove(MoveDirection) { return false; }

    // Called by the interface system each frame before drawing.
    void ApplyState(SelectionState state);
    // Keeps what the widget shows in step with its value (fill, handle, check mark).
    virtual void Refresh() {}

  protected:
    Selectable() = default;

  private:
    SelectionState state_ = SelectionState::Normal;
};

}  // namespace tv
