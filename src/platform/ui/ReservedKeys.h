#pragma once
// Keys the game takes for itself while this behaviour is on: the interface does not move
// its focus (or step a focused slider) with them. A flight display carries one for the
// direction keys, which then only steer; panels shown over it get focus navigation back
// because the display is hidden while they are up.

#include <string>
#include <vector>

#include "platform/Describe.h"
#include "platform/Input.h"
#include "platform/Object.h"

namespace tv {

class ReservedKeys final : public Behaviour {
  public:
    // Key names ("UpArrow"); empty means the four direction keys.
    std::vector<std::string> keys;

    const std::vector<KeyCode>& codes() const { return codes_; }

    void Describe(Describer& d) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::vector<KeyCode> codes_;
};

}  // namespace tv
