#pragma once
// A new player's hint over a menu panel; tapping "GOT IT" puts it away until the menu
// shows the panel again.

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class TutorialHint : public Behaviour {
  public:
    void Dismiss();
    void Describe(Describer& d) override;
};

}  // namespace tv
