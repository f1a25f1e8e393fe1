/*
 * Drives a ground unit through its rigidbody: OnEnable draws the push, Update applies it, and
 * Gethit throws the unit up and schedules DespawnSelf by name.
 */
#include "mini/GroundUnitController.h"

#include "platform/physics2d/Rigidbody2D.h"

namespace tv {

TV_COMPONENT(GroundUnitController);

void GroundUnitController::Describe(Describer& d) {
    d.Field("SpeedRange", SpeedRange);
    d.Field("HitForce", HitForce);
    d.Field("Delay", Delay);
    d.Field("explotionVFX", explotionVFX);
    d.Field("speed", speed);
    d.Method("Gethit", &GroundUnitController::Gethit);
    // This string must match the one Gethit passes to Invoke.
    d.Method("DespawnSelf", &GroundUnitController::DespawnSelf);
}

void GroundUnitController::OnEnable() {
    speed = Random::Range(SpeedRange.x, SpeedRange.y);
    // Start fills the reference, so it can still be empty here; on a later enabling this clears
    // leftover motion.
    if (Rigidbody2D* rb = rgdbody2D.get()) rb->setVelocity({});
}

void GroundUnitController::Start() {
    rgdbody2D = GetComponent<Rigidbody2D>();
}

void GroundUnitController::Update() {
    // `speed` is a force, not a velocity, so the unit gathers pace.
    rgdbody2D->AddForce({-speed, 0});
}

void GroundUnitController::Gethit() {
    rgdbody2D->AddForce({0, HitForce}, ForceMode2D::Impulse);
    Invoke("DespawnSelf", Delay);
}

void GroundUnitController::DespawnSelf() {
    Instantiate(*explotionVFX, transform().position(), Quaternion::identity());
    if (object().activeSelf()) Destroy(&object());
}

}  // namespace tv
