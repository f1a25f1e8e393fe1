#pragma once
// An on/off switch. Pressing it flips `isOn`; in a group that does not allow switching
// off, pressing the toggle that is on changes nothing. `graphic` (a check mark) is shown
// exactly while it is on. `onValueChanged` runs whenever the value changes, also when
// code sets it; when a toggle of a group turns on, the group first turns the others off
// (their events run first), then the new one reports.

#include "platform/Event.h"
#include "platform/ui/Selectable.h"

namespace tv {

class ToggleGroup;

class Toggle final : public Selectable {
  public:
    Ref<Graphic> graphic;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* group);

    void Describe(Describer& d) override;
    void Awake() override;
    void OnDestroy() override;
    void Refresh() override;
    void OnPointerClick(const PointerEvent&) override;
    void OnSubmitUp() override;

  private:
    void Flip();
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

}  // namespace tv
