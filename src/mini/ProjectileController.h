#pragma once
// A gun bullet: launched by SetupBullet, gone after 1.5 s or at the first target, ground
// or cave it hits (back to the bullet pool, when it came from one); targets score on the
// mini controller.

#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class Rigidbody2D;

class ProjectileController final : public Behaviour {
  public:
    static constexpr float kLife = 1.5f;
    Ref<SceneObject> hitVFX, explotionVFX;
    Ref<Rigidbody2D> rbody2D;

    void SetupBullet(float _power, Vector3 _dir);
    void Despown();

    void OnEnable() override;
    void OnCollisionEnter2D(Collision2D& collision) override;
    void Describe(Describer& d) override;
};

}  // namespace tv
