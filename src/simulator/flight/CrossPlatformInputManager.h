#pragma once
// The process-wide registry of named virtual axes and buttons. Tilt inputs, the speed
// slider and on-screen controls write them; the plane's input reads them by name. The
// registry outlives scenes: an axis stays until it is unregistered.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Math.h"
#include "simulator/flight/MobileInput.h"

namespace tv {

// Thrown when a required name is missing (a null name).
class ArgumentNullError : public std::invalid_argument {
  public:
    explicit ArgumentNullError(const std::string& parameter)
        : std::invalid_argument("Value cannot be null. (Parameter '" + parameter + "')"),
          parameter_(parameter) {}
    const std::string& parameter() const { return parameter_; }

  private:
    std::string parameter_;
};

class CrossPlatformInputManager {
  public:
    static void RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis);
    static void RegisterVirtualButton(std::shared_ptr<VirtualButton> button);
    // A null name fails with ArgumentNullError for "name".
    static void UnRegisterVirtualAxis(const char* name);
    static void UnRegisterVirtualAxis(const std::string& name) { UnRegisterVirtualAxis(name.c_str()); }
    static void UnRegisterVirtualButton(std::string_view name);
    static bool AxisExists(std::string_view name);
    static bool ButtonExists(std::string_view name);
    static VirtualAxis* VirtualAxisReference(std::string_view name);

    // An axis or button nobody registered is made on first use (it reads 0, not held).
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static void SetAxis(std::string_view name, float value);
    static bool GetButton(std::string_view name);
    static void SetButtonDown(std::string_view name);
    static void SetButtonUp(std::string_view name);

    static Vector3 mousePosition();
    static void SetVirtualMousePositionX(float f);
    static void SetVirtualMousePositionY(float f);
    static void SetVirtualMousePositionZ(float f);

    // The active back end (the touch one, made on first use; nothing switches it).
    static MobileInput& activeInput();
};

}  // namespace tv
