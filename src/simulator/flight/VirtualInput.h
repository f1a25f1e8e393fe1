/*
 * Defines the calls a virtual-input back end must answer and keeps the virtual mouse position
 * itself. Derived classes decide how axes and buttons are stored and what happens to missing or
 * duplicate names.
 */
#pragma once
// A back end of the virtual-input registry: named axes and buttons and a virtual mouse.

#include <memory>
#include <string>
#include <string_view>

#include "platform/Math.h"
#include "simulator/flight/VirtualAxis.h"
#include "simulator/flight/VirtualButton.h"

namespace tv {

class VirtualInput {
  public:
    virtual ~VirtualInput() = default;

    // Takes shared ownership, so the registering object may keep its own pointer and go on writing
    // the axis.
    virtual void RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis) = 0;
    virtual void UnRegisterVirtualAxis(std::string_view name) = 0;
    virtual void RegisterVirtualButton(std::shared_ptr<VirtualButton> button) = 0;
    virtual void UnRegisterVirtualButton(std::string_view name) = 0;
    virtual bool AxisExists(std::string_view name) const = 0;
    virtual bool ButtonExists(std::string_view name) const = 0;
    // Const, so a lookup need not add anything; GetAxis and GetButton are not, which lets a back
    // end create entries on first use.
    virtual VirtualAxis* FindAxis(std::string_view name) const = 0;

    virtual float GetAxis(std::string_view name, bool raw) = 0;
    virtual void SetAxis(std::string_view name, float value) = 0;
    virtual bool GetButton(std::string_view name) = 0;
    virtual void SetButtonDown(std::string_view name) = 0;
    virtual void SetButtonUp(std::string_view name) = 0;

    Vector3 virtualMousePosition() const { return virtualMousePosition_; }
    // Each setter changes one coordinate and leaves the others, so separate inputs can each drive
    // their own part of the position.
    void SetVirtualMousePositionX(float f) { virtualMousePosition_.x = f; }
    void SetVirtualMousePositionY(float f) { virtualMousePosition_.y = f; }
    void SetVirtualMousePositionZ(float f) { virtualMousePosition_.z = f; }

  private:
    Vector3 virtualMousePosition_;
};

}  // namespace tv
