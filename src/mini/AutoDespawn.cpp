/*
 * Each enable schedules SelfDespawn by its described name. An object that is already inactive when
 * the delay ends is left alone.
 */
#include "mini/AutoDespawn.h"

namespace tv {

TV_COMPONENT(AutoDespawn);

void AutoDespawn::Describe(Describer& d) {
    d.Field("delay", delay);
    d.Method("SelfDespawn", &AutoDespawn::SelfDespawn);
}

void AutoDespawn::OnEnable() {
    Invoke("SelfDespawn", delay);
}

void AutoDespawn::SelfDespawn() {
    if (object().activeSelf()) Destroy(&object());
}

}  // namespace tv
