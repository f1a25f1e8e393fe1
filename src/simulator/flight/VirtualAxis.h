#pragma once
// A named axis of the virtual-input registry: whoever owns it writes its value, the
// plane's input reads it by name.

#include <string>

namespace tv {

class VirtualAxis {
  public:
    explicit VirtualAxis(std::string name, bool matchToInputSettings = true)
        : name_(std::move(name)), matchWithInputManager_(matchToInputSettings) {}

    const std::string& name() const { return name_; }
    bool matchWithInputManager() const { return matchWithInputManager_; }

    // A plain setter, despite the name: the value holds until written again.
    void Update(float value) { m_Value = value; }
    float GetValue() const { return m_Value; }
    float GetValueRaw() const { return m_Value; }
    // Unregisters this axis's name (whichever axis is registered under it now).
    void Remove();

    float m_Value = 0.0f;

  private:
    std::string name_;
    bool matchWithInputManager_ = true;
};

}  // namespace tv
