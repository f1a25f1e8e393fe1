#pragma once
// A ground unit (tank, soldier, jeep): pushed left every frame at a speed drawn when it is
// enabled; a bomb throws it up, and it explodes and goes after `Delay`.

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class Rigidbody2D;

class GroundUnitController final : public Behaviour {
  public:
    Vector2 SpeedRange;  // least (x) and greatest (y) push
    float HitForce = 0;
    float Delay = 0;
    Ref<SceneObject> explotionVFX;

    Ref<Rigidbody2D> rgdbody2D;
    float speed = 0;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void Describe(Describer& d) override;

    // A bomb's hit: thrown up, gone after `Delay`.
    void Gethit();
    void DespawnSelf();
};

}  // namespace tv
