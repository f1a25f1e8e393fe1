#pragma once
// The analytics service: events by name, with one named integer parameter, or with a list
// of named 64-bit integer parameters.

#include <string>
#include <vector>

namespace tv {

struct AnalyticsParameter {
    std::string name;
    long long value = 0;
};

class AnalyticsService {
  public:
    static constexpr const char* kServiceName = "analytics";
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& parameterName, int value);
    static void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);
};

}  // namespace tv
