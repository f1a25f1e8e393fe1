/*
 * Configures the house ad network, then picks storage by the data folder: with an empty path the
 * consent answer stays in memory and no analytics sink is set here.
 */
#include "app/Services.h"

#include <memory>

#include "platform/ads/AdConfig.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/JsonLinesSink.h"

namespace tv {

void InitServices(const std::filesystem::path& dataFolder) {
    HouseAdNetwork::Reset();
    auto& net = HouseAdNetwork::Get();
    net.Configure(AdConfig::Build());
    if (dataFolder.empty()) {
        net.consent().UseMemory();
        return;
    }
    net.consent().UseFile(dataFolder / "consent.json");
    Analytics::UseSink(std::make_unique<JsonLinesSink>(dataFolder / "analytics.jsonl"));
}

}  // namespace tv
