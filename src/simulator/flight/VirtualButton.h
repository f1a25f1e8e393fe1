/*
 * Holds one button's name, its held state and the frames of its last press and release. Pressed
 * and Released change the state, and the getters only report it.
 */
#pragma once
// A named button of the virtual-input registry; held while pressed.

#include <string>

namespace tv {

class VirtualButton {
  public:
    explicit VirtualButton(std::string name, bool matchToInputSettings = true)
        : name_(std::move(name)), matchWithInputManager_(matchToInputSettings) {}

    const std::string& name() const { return name_; }
    bool matchWithInputManager() const { return matchWithInputManager_; }

    void Pressed();
    void Released();
    // True for as long as the button is held, not just in the frame of the press.
    bool GetButton() const { return m_Pressed; }
    int lastPressedFrame() const { return m_LastPressedFrame; }
    int releasedFrame() const { return m_ReleasedFrame; }

  private:
    std::string name_;
    bool matchWithInputManager_ = true;
    bool m_Pressed = false;
    // Negative until the first press, which tells an unused button from one pressed in frame 0.
    int m_LastPressedFrame = -5;
    int m_ReleasedFrame = -5;
};

}  // namespace tv
