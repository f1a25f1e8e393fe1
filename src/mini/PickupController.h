#pragma once
// A bomb or health pickup: it bobs between its start height and twice `height` above it,
// and hands its value to the aircraft once, hiding itself.

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class PickupController final : public Behaviour {
  public:
    int PickupValue = 0;
    Vector2 minMaxTime;  // least (x) and greatest (y) bob period, seconds
    float height = 350;  // bob amplitude

    float timePeriod = 0;
    Vector3 startPos;
    float timeSinceStart = 0;

    // Hides the pickup and gives its value.
    int GetValue();

    void OnEnable() override;
    void Update() override;
    void Describe(Describer& d) override;
};

}  // namespace tv
