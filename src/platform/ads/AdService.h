#pragma once
// Start-up of the ads layer: the game asks for its events on the main thread, then
// initialises it and hears back through the completion callback.

#include <functional>
#include <string>

#include "platform/ads/AdTypes.h"

namespace tv {

struct InitializationStatus {
    std::string adapter;  // the network that answered
    bool ready = false;
};

class AdService {
  public:
    // Every ad and consent event is raised in the frame step on the main thread. The house
    // network does this in any case (it has no threads of its own); the call states the
    // game's need, as it would with a network that has.
    static void RaiseAdEventsOnMainThread(bool on);
    static void Initialize(std::function<void(const InitializationStatus&)> done);
    // The network's published test unit of a format: always served, never billed.
    static std::string TestUnitId(AdFormat format);
};

}  // namespace tv
