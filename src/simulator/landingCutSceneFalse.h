#pragma once
// Hides its cut-scene object when the cut-scene's last animation event calls Off.

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class landingCutSceneFalse : public Behaviour {
  public:
    void Describe(Describer& d) override;
    void Off();
};

}  // namespace tv
