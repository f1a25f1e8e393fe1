#pragma once
// Smoke from a hurt aircraft, for looks only: the particle system on this object emits
// nothing while the aircraft is well, and more the lower its health falls below `below`
// (a share of its plane's health), up to `rate` a second when it is down.

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class DamageSmoke final : public Behaviour {
  public:
    float below = 0.6f;
    float rate = 40;

    // The emission rate for a health share (0..1).
    float RateFor(float share) const;
    void Update() override;
    void Describe(Describer& d) override;
};

}  // namespace tv
