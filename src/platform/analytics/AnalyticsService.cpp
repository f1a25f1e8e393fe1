/*
 * Turns each form of LogEvent into a JSON object of parameters, empty when there are none, and
 * delivers it under this service's name.
 */
#include "platform/analytics/AnalyticsService.h"

#include "platform/analytics/Analytics.h"

namespace tv {

void AnalyticsService::LogEvent(const std::string& name) {
    Analytics::Deliver(kServiceName, name, nlohmann::ordered_json::object());
}

void AnalyticsService::LogEvent(const std::string& name, const std::string& parameterName, int value) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    p[parameterName] = value;
    Analytics::Deliver(kServiceName, name, std::move(p));
}

void AnalyticsService::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    // A name given twice keeps its first position but takes the later value.
    for (auto& param : parameters) p[param.name] = param.value;
    Analytics::Deliver(kServiceName, name, std::move(p));
}

}  // namespace tv
