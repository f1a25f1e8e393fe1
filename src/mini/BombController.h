#pragma once
// A dropped bomb: thrown forward when it is created, it falls under its body's gravity and
// explodes at its first collision, scoring the tank, soldier or bird it hit.

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class BombController final : public Behaviour {
  public:
    static constexpr float kThrow = 250;
    Ref<SceneObject> explotionVFX;

    void OnEnable() override;
    void OnCollisionEnter2D(Collision2D& collision) override;
    void Describe(Describer& d) override;
};

}  // namespace tv
