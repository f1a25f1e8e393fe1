#pragma once
// A new player's hint over a menu panel. Tapping "GOT IT" puts it away for good: the
// dismissal is stored under the hint's name (Keys::HintDismissed), so the menu does not
// show it again, in this run or any later one.

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class TutorialHint : public Behaviour {
  public:
    void Dismiss();
    // The player has put this hint away (stored).
    bool dismissed() const;
    void Describe(Describer& d) override;
};

}  // namespace tv
