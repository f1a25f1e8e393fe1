/*
 * Runs the click listeners on a pointer click or a submit release, testing interactability at that
 * moment rather than at the press.
 */
#include "platform/ui/Button.h"

namespace tv {

TV_COMPONENT(Button);

void Button::Describe(Describer& d) {
    Selectable::Describe(d);
    d.Field("onClick", onClick);
}

void Button::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnSubmitUp() {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace tv
