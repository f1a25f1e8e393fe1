#pragma once
// Removes its object when asked: by the collector, or by the event "DespawnAll" on the
// event bus while it is enabled.

#include "foundation/EventManager.h"
#include "platform/Describe.h"
#include "platform/Engine.h"

namespace tv {

class EventDespawn final : public Behaviour {
  public:
    static constexpr const char* kEvent = "DespawnAll";
    Listener someListener;

    void SomeFunction();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Describe(Describer& d) override;
};

}  // namespace tv
