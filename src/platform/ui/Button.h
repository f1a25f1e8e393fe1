#pragma once
// A button: `onClick` runs when a press is released over it (or the focused button's
// submit key is released), only while it is interactable. Listeners are bound in the
// scene file or added in code.

#include "platform/Event.h"
#include "platform/ui/Selectable.h"

namespace tv {

class Button final : public Selectable {
  public:
    Event<> onClick;

    void Describe(Describer& d) override;
    void OnPointerClick(const PointerEvent&) override;
    void OnSubmitUp() override;
};

}  // namespace tv
