/*
 * Holds virtual axes and buttons in two maps of shared objects and serves reads and writes by
 * name. Reads and writes go through AxisNamed and ButtonNamed, which add a missing entry, so a
 * caller need not register a name first; the Exists checks and FindAxis only look. Duplicate
 * registrations differ: a new axis replaces the old one, while a second button is refused. Restore
 * rebuilds both maps from lists shaped like those AxisValues and ButtonStates return.
 */
#include "simulator/flight/MobileInput.h"

#include "platform/Log.h"

namespace tv {

// A null axis is ignored. The by-value pointer keeps the name alive even when the same axis is
// registered again and its old entry is erased.
void MobileInput::RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis) {
    if (!axis) return;
    // A new registration replaces an older axis of the same name.
    while (AxisExists(axis->name())) UnRegisterVirtualAxis(axis->name());
    m_VirtualAxes.emplace(axis->name(), std::move(axis));
}

void MobileInput::UnRegisterVirtualAxis(std::string_view name) {
    auto it = m_VirtualAxes.find(name);
    if (it != m_VirtualAxes.end()) m_VirtualAxes.erase(it);
}

void MobileInput::RegisterVirtualButton(std::shared_ptr<VirtualButton> button) {
    if (!button) return;
    if (ButtonExists(button->name())) {
        Log::Error("There is already a virtual button named " + button->name() + " registered.");
        return;
    }
    m_VirtualButtons.emplace(button->name(), std::move(button));
}

void MobileInput::UnRegisterVirtualButton(std::string_view name) {
    auto it = m_VirtualButtons.find(name);
    if (it != m_VirtualButtons.end()) m_VirtualButtons.erase(it);
}

bool MobileInput::AxisExists(std::string_view name) const {
    return m_VirtualAxes.find(name) != m_VirtualAxes.end();
}

bool MobileInput::ButtonExists(std::string_view name) const {
    return m_VirtualButtons.find(name) != m_VirtualButtons.end();
}

// Gives null for an unknown name and adds nothing, unlike GetAxis, which would create the axis
// with value 0.
VirtualAxis* MobileInput::FindAxis(std::string_view name) const {
    auto it = m_VirtualAxes.find(name);
    return it == m_VirtualAxes.end() ? nullptr : it->second.get();
}

VirtualAxis& MobileInput::AxisNamed(std::string_view name) {
    auto it = m_VirtualAxes.find(name);
    if (it == m_VirtualAxes.end())
        it = m_VirtualAxes.emplace(std::string(name), std::make_shared<VirtualAxis>(std::string(name))).first;
    return *it->second;
}

VirtualButton& MobileInput::ButtonNamed(std::string_view name) {
    auto it = m_VirtualButtons.find(name);
    if (it == m_VirtualButtons.end())
        it = m_VirtualButtons.emplace(std::string(name), std::make_shared<VirtualButton>(std::string(name)))
                 .first;
    return *it->second;
}

// Raw and smoothed reads are the same on touch: nothing smooths a virtual axis.
float MobileInput::GetAxis(std::string_view name, bool /*raw*/) {
    return AxisNamed(name).GetValue();
}

void MobileInput::SetAxis(std::string_view name, float value) {
    AxisNamed(name).Update(value);
}

bool MobileInput::GetButton(std::string_view name) {
    return ButtonNamed(name).GetButton();
}

void MobileInput::SetButtonDown(std::string_view name) {
    ButtonNamed(name).Pressed();
}

void MobileInput::SetButtonUp(std::string_view name) {
    ButtonNamed(name).Released();
}

// Drops only the maps' share of each object: an axis held elsewhere lives on, but writing to it no
// longer changes what a read by name returns.
void MobileInput::Clear() {
    m_VirtualAxes.clear();
    m_VirtualButtons.clear();
}

std::vector<std::pair<std::string, float>> MobileInput::AxisValues() const {
    std::vector<std::pair<std::string, float>> out;
    for (auto& [name, axis] : m_VirtualAxes) out.emplace_back(name, axis->GetValue());
    return out;
}

std::vector<std::pair<std::string, bool>> MobileInput::ButtonStates() const {
    std::vector<std::pair<std::string, bool>> out;
    for (auto& [name, button] : m_VirtualButtons) out.emplace_back(name, button->GetButton());
    return out;
}

// Clears first so that names absent from the lists do not survive, then makes new objects for the
// listed ones.
void MobileInput::Restore(const std::vector<std::pair<std::string, float>>& axes,
                          const std::vector<std::pair<std::string, bool>>& buttons) {
    Clear();
    for (auto& [name, value] : axes) AxisNamed(name).Update(value);
    // A button that was up still needs its entry, which the lookup alone creates.
    for (auto& [name, pressed] : buttons)
        if (pressed)
            ButtonNamed(name).Pressed();
        else
            ButtonNamed(name);
}

}  // namespace tv
