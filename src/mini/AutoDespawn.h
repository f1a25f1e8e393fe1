#pragma once
// Removes its object `delay` seconds after it is enabled (effects, wrecks).

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class AutoDespawn final : public Behaviour {
  public:
    float delay = 0;

    void OnEnable() override;
    void SelfDespawn();
    void Describe(Describer& d) override;
};

}  // namespace tv
