#pragma once
// A simpler plane input: "Horizontal" rolls, "Vertical" pitches, "Fire1" held idles the
// engine (else full throttle).

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class AeroplaneController;

class AeroplaneUserControl2Axis : public Behaviour {
  public:
    float maxRollAngle = 80.0f;
    float maxPitchAngle = 80.0f;
    Ref<AeroplaneController> m_Aeroplane;

    void Describe(Describer& d) override;
    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace tv
