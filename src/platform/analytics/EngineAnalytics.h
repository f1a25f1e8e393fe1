#pragma once
// The engine's analytics: custom events with a dictionary of values.

#include <map>
#include <string>
#include <variant>

namespace tv {

using AnalyticsValue = std::variant<int, long long, double, bool, std::string>;

class EngineAnalytics {
  public:
    static constexpr const char* kServiceName = "engine_analytics";
    static void CustomEvent(const std::string& name, const std::map<std::string, AnalyticsValue>& data);
};

}  // namespace tv
