/*
 * Passes each static call on to one shared MobileInput, so code that writes a control and code
 * that reads it need only agree on a name. An owner registers its axis or button, writers set it,
 * readers poll it, and unregistering drops the entry. Apart from the null check on an axis name,
 * the rules for missing and duplicate names live in MobileInput.
 */
#include "simulator/flight/CrossPlatformInputManager.h"

namespace tv {

// The function-local static is built on the first call, so registration works however early it
// comes, and every caller gets the same object.
MobileInput& CrossPlatformInputManager::activeInput() {
    static MobileInput input;
    return input;
}

void CrossPlatformInputManager::RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis) {
    activeInput().RegisterVirtualAxis(std::move(axis));
}

void CrossPlatformInputManager::RegisterVirtualButton(std::shared_ptr<VirtualButton> button) {
    activeInput().RegisterVirtualButton(std::move(button));
}

void CrossPlatformInputManager::UnRegisterVirtualAxis(const char* name) {
    // This check must come before the call below, which turns the pointer into a string_view:
    // building one from null is undefined behaviour.
    if (!name) throw ArgumentNullError("name");
    activeInput().UnRegisterVirtualAxis(name);
}

void CrossPlatformInputManager::UnRegisterVirtualButton(std::string_view name) {
    activeInput().UnRegisterVirtualButton(name);
}

bool CrossPlatformInputManager::AxisExists(std::string_view name) {
    return activeInput().AxisExists(name);
}
bool CrossPlatformInputManager::ButtonExists(std::string_view name) {
    return activeInput().ButtonExists(name);
}
// Gives null for an unknown name, where GetAxis and SetAxis would create the axis. The registry
// keeps ownership.
VirtualAxis* CrossPlatformInputManager::VirtualAxisReference(std::string_view name) {
    return activeInput().FindAxis(name);
}

float CrossPlatformInputManager::GetAxis(std::string_view name) {
    return activeInput().GetAxis(name, false);
}
// Differs from GetAxis only in the flag, which MobileInput ignores, so both return the last value
// written.
float CrossPlatformInputManager::GetAxisRaw(std::string_view name) {
    return activeInput().GetAxis(name, true);
}
// A value set before the owner registers its axis does not carry over, because registering
// replaces the axis made here.
void CrossPlatformInputManager::SetAxis(std::string_view name, float value) {
    activeInput().SetAxis(name, value);
}
bool CrossPlatformInputManager::GetButton(std::string_view name) {
    return activeInput().GetButton(name);
}
void CrossPlatformInputManager::SetButtonDown(std::string_view name) {
    activeInput().SetButtonDown(name);
}
void CrossPlatformInputManager::SetButtonUp(std::string_view name) {
    activeInput().SetButtonUp(name);
}

Vector3 CrossPlatformInputManager::mousePosition() {
    return activeInput().virtualMousePosition();
}
void CrossPlatformInputManager::SetVirtualMousePositionX(float f) {
    activeInput().SetVirtualMousePositionX(f);
}
void CrossPlatformInputManager::SetVirtualMousePositionY(float f) {
    activeInput().SetVirtualMousePositionY(f);
}
void CrossPlatformInputManager::SetVirtualMousePositionZ(float f) {
    activeInput().SetVirtualMousePositionZ(f);
}

}  // namespace tv
