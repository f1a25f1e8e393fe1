/*
 * Keeps a widget registered with the interface system while it is enabled and shows its state as a
 * tint on the target graphic. The tint is stored on the graphic, apart from the graphic's own
 * colour, so a state change never overwrites that colour.
 */
#include "platform/ui/Selectable.h"

#include "platform/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiSystem.h"

namespace tv {

void Selectable::Describe(Describer& d) {
    d.Field("interactable", interactable);
    d.Field("targetGraphic", targetGraphic);
    d.Field("normalColor", normalColor);
    d.Field("highlightedColor", highlightedColor);
    d.Field("pressedColor", pressedColor);
    d.Field("disabledColor", disabledColor);
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    engine().System<UiSystem>().Register(*this);
}

void Selectable::OnDisable() {
    // Only looks the system up, so with none present there is nothing to unregister from.
    if (auto* ui = engine().FindSystem<UiSystem>()) ui->Unregister(*this);
    // White multiplies to no change; without this the graphic would keep its last state's tint.
    if (Graphic* g = targetGraphic.get()) g->SetStateTint(Color::white());
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    // Asked of every selectable every frame: walked in place, without a list per parent.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto& c : t->object().components())
            if (auto* g = KindCast<const CanvasGroup>(c.get()); g && g->enabled() && !g->interactable)
                return false;
    return true;
}

void Selectable::ApplyState(SelectionState state) {
    // Stored before the graphic check, so state() is right for a widget without a graphic.
    state_ = state;
    Graphic* g = targetGraphic.get();
    if (!g) return;
    switch (state) {
        case SelectionState::Normal:
            g->SetStateTint(normalColor);
            break;
        case SelectionState::Highlighted:
            g->SetStateTint(highlightedColor);
            break;
        case SelectionState::Pressed:
            g->SetStateTint(pressedColor);
            break;
        case SelectionState::Disabled:
            g->SetStateTint(disabledColor);
            break;
    }
}

}  // namespace tv
