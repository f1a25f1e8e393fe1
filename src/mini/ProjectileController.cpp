/*
 * Takes a bullet from launch to removal. Enabling it caches the body and starts the life timer,
 * SetupBullet gives it one push, and the timer or a matching collision ends in Despown.
 * SetupBullet uses the cached body, so the bullet must be enabled before it is launched.
 */
#include "mini/ProjectileController.h"

#include "mini/BulletPool.h"
#include "mini/GameController.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace tv {

TV_COMPONENT(ProjectileController);

namespace {
constexpr int kBirdScore = 10, kTankScore = 20, kSoldierScore = 10;
}

void ProjectileController::Describe(Describer& d) {
    d.Field("hitVFX", hitVFX);
    d.Field("explotionVFX", explotionVFX);
    // OnEnable passes this same name to Invoke, so a rename has to change both.
    d.Method("Despown", &ProjectileController::Despown);
}

void ProjectileController::OnEnable() {
    rbody2D = GetComponent<Rigidbody2D>();
    Invoke("Despown", kLife);
}

void ProjectileController::SetupBullet(float _power, Vector3 _dir) {
    rbody2D->AddForce({_dir.x * _power, _dir.y * _power}, ForceMode2D::Impulse);
}

void ProjectileController::Despown() {
    // An impulse adds to the speed already there, so a pooled bullet must go back at rest or its
    // next launch would be off.
    rbody2D->setVelocity({});
    BulletPool* pool = Engine::Current().FindSystem<BulletPool>();
    // Destroyed only when there is no pool or the pool does not take it.
    if (!pool || !pool->Give(object())) Destroy(&object());
}

void ProjectileController::OnCollisionEnter2D(Collision2D& collision) {
    SceneObject& other = collision.gameObject();
    Vector3 at = other.transform().position();
    GameController& gc = *GameController::instance;
    // Every matching branch runs, in this order.
    if (other.CompareTag("ground") || other.CompareTag("cave")) {
        Instantiate(*hitVFX, at, Quaternion::identity());
        Despown();
    }
    if (other.CompareTag("Bird")) {
        Instantiate(*gc.fX_Feather, at, Quaternion::identity());
        Destroy(&other);
        gc.setScore(kBirdScore);
        Despown();
    }
    if (other.CompareTag("Tank")) {
        Instantiate(*explotionVFX, at, Quaternion::identity());
        Destroy(&other);
        gc.setScore(kTankScore);
        Despown();
    }
    if (other.CompareTag("Soldier")) {
        Instantiate(*hitVFX, at, Quaternion::identity());
        Destroy(&other);
        gc.setScore(kSoldierScore);
        Despown();
    }
}

}  // namespace tv
