/*
 * Forwards the start-up calls of the ads layer to the house network.
 */
#include "platform/ads/AdService.h"

#include "platform/ads/HouseAdNetwork.h"

namespace tv {

void AdService::RaiseAdEventsOnMainThread(bool on) {
    HouseAdNetwork::Get().SetRaiseEventsOnMainThread(on);
}

void AdService::Initialize(std::function<void(const InitializationStatus&)> done) {
    HouseAdNetwork::Get().Initialize([done = std::move(done)] {
        // An empty callback is allowed; any other is told that the network is ready.
        if (done) done(InitializationStatus{"HouseAdNetwork", true});
    });
}

}  // namespace tv

namespace tv {
std::string AdService::TestUnitId(AdFormat format) {
    return HouseAdNetwork::TestUnit(format);
}
}  // namespace tv
