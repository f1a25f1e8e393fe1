/*
 * Converts a map of typed values to JSON and delivers it as an engine event, with the parameters
 * in key order.
 */
#include "platform/analytics/EngineAnalytics.h"

#include "platform/analytics/Analytics.h"

namespace tv {

void EngineAnalytics::CustomEvent(const std::string& name,
                                  const std::map<std::string, AnalyticsValue>& data) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& entry : data) {
        const std::string& key = entry.first;
        // Visiting keeps each value's own type, so true stays a JSON boolean.
        std::visit([&](const auto& v) { p[key] = v; }, entry.second);
    }
    Analytics::Deliver(kServiceName, name, std::move(p));
}

}  // namespace tv
