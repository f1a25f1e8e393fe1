#pragma once
// Radio behaviour for toggles that name this group: at most one of them is on. With
// `allowSwitchOff` the one that is on can be pressed off, leaving none on.

#include <vector>

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class Toggle;

class ToggleGroup final : public Behaviour {
  public:
    bool allowSwitchOff = false;

    void Describe(Describer& d) override;
    void Awake() override;
    void Start() override;

    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // `toggle` has turned on: every other member turns off (with its event).
    void NotifyToggleOn(Toggle& toggle);
    bool AnyTogglesOn();
    std::vector<Toggle*> ActiveToggles();  // those that are on
    void SetAllTogglesOff();

  private:
    // Members inside a panel that has never been shown have not woken (nor has this group,
    // when it is in that panel), yet they belong to it: look for them below the group.
    void Collect();
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace tv
