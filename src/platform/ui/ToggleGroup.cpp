/*
 * Keeps a list of member toggles, filled by their own registering and by a search below the group
 * before each query or group-wide change, and switches the others off when one turns on.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace tv {

TV_COMPONENT(ToggleGroup);

void ToggleGroup::Describe(Describer& d) {
    d.Field("allowSwitchOff", allowSwitchOff);
}

void ToggleGroup::Collect() {
    for (Toggle* t : object().GetComponentsInChildren<Toggle>(true))
        if (t->group() == this) Register(*t);
}

void ToggleGroup::Awake() {
    Collect();
}

void ToggleGroup::Start() {
    // A scene that switches on several members keeps the first one on.
    bool seen = false;
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn()) {
            // The silent setter runs no handlers, which could change toggles_ during this loop.
            if (seen) t->SetIsOnWithoutNotify(false);
            seen = true;
        }
}

void ToggleGroup::Register(Toggle& toggle) {
    // Collect registers the same toggles again and again, so empty references are dropped and
    // duplicates refused to keep the list from growing.
    std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
    for (auto& r : toggles_)
        if (r.get() == &toggle) return;
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle) {
    Collect();
    auto members = toggles_;  // an event may change the group
    // Each reference is read again here, as an earlier toggle's handler may have destroyed or
    // switched off a later one.
    for (auto& r : members)
        if (Toggle* t = r.get(); t && t != &toggle && t->isOn()) t->setIsOn(false);
}

bool ToggleGroup::AnyTogglesOn() {
    Collect();
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& r) { return r && r->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() {
    Collect();
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn()) out.push_back(t);
    return out;
}

// `allowSwitchOff` is not consulted, and toggles already off run no event.
void ToggleGroup::SetAllTogglesOff() {
    Collect();
    auto members = toggles_;
    for (auto& r : members)
        if (Toggle* t = r.get()) t->setIsOn(false);
}

}  // namespace tv
