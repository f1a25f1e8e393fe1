#pragma once
// The trigger that travels behind the camera: land tiles that reach it are removed and
// drive the spawn schedule; birds, tanks and coins are removed; everything else passes.

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class Collector final : public Behaviour {
  public:
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace tv
