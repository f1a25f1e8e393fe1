/*
 * Sends clicks and submits through Flip, which applies the rules for players, and on to setIsOn,
 * which updates the check mark, the group and the listeners in that order.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/ToggleGroup.h"

namespace tv {

TV_COMPONENT(Toggle);

void Toggle::Describe(Describer& d) {
    Selectable::Describe(d);
    d.Field("isOn", isOn_);
    d.Field("graphic", graphic);
    d.Field("group", group_);
    d.Field("onValueChanged", onValueChanged);
    d.Method("SetIsOn", &Toggle::setIsOn);
}

void Toggle::Awake() {
    Selectable::Awake();
    if (ToggleGroup* g = group_.get()) g->Register(*this);
    Refresh();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->Unregister(*this);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.get()) old->Unregister(*this);
    group_ = group;
    if (group) {
        group->Register(*this);
        // Joining while on turns the new group's other members off; this toggle's own event stays
        // silent, as its value has not changed.
        if (isOn_) group->NotifyToggleOn(*this);
    }
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    Refresh();
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    // Set before the group is told, so handlers run by the other toggles already see this one on.
    isOn_ = on;
    Refresh();
    if (on)
        if (ToggleGroup* g = group_.get()) g->NotifyToggleOn(*this);
    onValueChanged.Invoke(on);
}

void Toggle::Refresh() {
    if (Graphic* g = graphic.get()) g->SetShown(isOn_);
}

void Toggle::Flip() {
    if (!IsInteractable()) return;
    ToggleGroup* g = group_.get();
    // Binds presses only: setIsOn(false) still works, and the group relies on it.
    if (isOn_ && g && !g->allowSwitchOff) return;
    setIsOn(!isOn_);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    Flip();
}
void Toggle::OnSubmitUp() {
    Flip();
}

}  // namespace tv
