#pragma once
// Where analytics events are kept beyond the run.

#include "platform/analytics/AnalyticsEvent.h"

namespace tv {

class AnalyticsSink {
  public:
    virtual ~AnalyticsSink() = default;
    virtual void Write(const AnalyticsEvent& event, const std::string& sessionId) = 0;
};

}  // namespace tv
