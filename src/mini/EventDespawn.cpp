/*
 * Builds one listener in Awake and hands that same one to the event bus on enable and disable, so
 * the two calls match.
 */
#include "mini/EventDespawn.h"

namespace tv {

TV_COMPONENT(EventDespawn);

void EventDespawn::Describe(Describer& d) {
    d.Method("SomeFunction", &EventDespawn::SomeFunction);
}

void EventDespawn::Awake() {
    someListener = {this, "SomeFunction", [self = Ref<EventDespawn>(this)] {
                        // The reference is tested first, so a callback whose component is gone
                        // does nothing.
                        if (self) self->SomeFunction();
                    }};
}

void EventDespawn::OnEnable() {
    EventManager::StartListening(kEvent, someListener);
}

void EventDespawn::OnDisable() {
    EventManager::StopListening(kEvent, someListener);
}

void EventDespawn::SomeFunction() {
    Destroy(&object());
}

}  // namespace tv
