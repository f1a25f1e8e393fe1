/*
 * Turns one collision into an explosion, a sound, a score and the bomb's own removal. The tag of
 * the object hit decides the score and who is told; any other object still sets the bomb off but
 * scores nothing.
 */
#include "mini/BombController.h"

#include "mini/AudioController.h"
#include "mini/GameController.h"
#include "mini/GroundUnitController.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace tv {

TV_COMPONENT(BombController);

namespace {
constexpr int kTankScore = 20, kSoldierScore = 10, kBirdScore = 10;
}

void BombController::Describe(Describer& d) {
    d.Field("explotionVFX", explotionVFX);
}

void BombController::OnEnable() {
    // An impulse changes the speed at once, by kThrow divided by the body's mass.
    GetComponent<Rigidbody2D>()->AddForce({kThrow, 0}, ForceMode2D::Impulse);
}

void BombController::OnCollisionEnter2D(Collision2D& collision) {
    Instantiate(*explotionVFX, transform().position(), Quaternion::identity());
    if (AudioController* a = AudioController::instance.get()) a->ExplodeAFX();
    SceneObject& other = collision.gameObject();
    GameController& gc = *GameController::instance;
    if (other.CompareTag("Tank")) {
        if (other.activeSelf()) Destroy(&other);
        // Destroy acts at the end of the frame, so the tank's unit can still be told of the hit.
        if (auto* unit = other.GetComponent<GroundUnitController>()) unit->Gethit();
        gc.setScore(kTankScore);
    }
    if (other.CompareTag("Soldier")) {
        // A soldier is not destroyed here; only its unit is told.
        if (auto* unit = other.GetComponent<GroundUnitController>()) unit->Gethit();
        gc.setScore(kSoldierScore);
    }
    if (other.CompareTag("Bird")) {
        if (other.activeSelf()) Destroy(&other);
        gc.setScore(kBirdScore);
    }
    if (object().activeSelf()) Destroy(&object());
}

}  // namespace tv
