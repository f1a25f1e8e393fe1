#include "mini/Collector.h"

#include "mini/EventDespawn.h"
#include "mini/GameController.h"
#include "platform/physics2d/Collider2D.h"

namespace tv {

TV_COMPONENT(Collector);

void Collector::OnTriggerEnter2D(Collider2D& otherCollider) {
    SceneObject& other = otherCollider.object();
    auto* despawn = other.GetComponent<EventDespawn>();
    if (!despawn) return;  // it stays; a land tile without one does not move the schedule either
    if (other.CompareTag("BG")) {
        despawn->SomeFunction();
        GameController::instance->UpdateBG();
    } else if (other.CompareTag("Bird") || other.CompareTag("Tank") || other.CompareTag("Coin")) {
        despawn->SomeFunction();
    }
}

}  // namespace tv
