#pragma once
// The touch back end of the virtual-input registry: axes and buttons kept by name.
// Reads and writes are map lookups by name; objects are made only for new names.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "simulator/flight/VirtualInput.h"

namespace tv {

class MobileInput final : public VirtualInput {
  public:
    void RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis) override;
    void UnRegisterVirtualAxis(std::string_view name) override;
    void RegisterVirtualButton(std::shared_ptr<VirtualButton> button) override;
    void UnRegisterVirtualButton(std::string_view name) override;
    bool AxisExists(std::string_view name) const override;
    bool ButtonExists(std::string_view name) const override;
    VirtualAxis* FindAxis(std::string_view name) const override;

    float GetAxis(std::string_view name, bool raw) override;
    void SetAxis(std::string_view name, float value) override;
    bool GetButton(std::string_view name) override;
    void SetButtonDown(std::string_view name) override;
    void SetButtonUp(std::string_view name) override;

    // Forgets every axis and button (tests start from an empty registry).
    void Clear();
    // Every axis with its value and every button with its state, by name (a recorded flight
    // keeps what it started from), and the registry made to hold exactly these (its replay).
    std::vector<std::pair<std::string, float>> AxisValues() const;
    std::vector<std::pair<std::string, bool>> ButtonStates() const;
    void Restore(const std::vector<std::pair<std::string, float>>& axes,
                 const std::vector<std::pair<std::string, bool>>& buttons);

  private:
    VirtualAxis& AxisNamed(std::string_view name);
    VirtualButton& ButtonNamed(std::string_view name);

    std::map<std::string, std::shared_ptr<VirtualAxis>, std::less<>> m_VirtualAxes;
    std::map<std::string, std::shared_ptr<VirtualButton>, std::less<>> m_VirtualButtons;
};

}  // namespace tv
