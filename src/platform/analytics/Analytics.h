#pragma once
// Where both analytics services deliver: every event is kept in memory (reports, tests) and
// written to the sink (the JSON Lines file in the data folder). Events sent before the sink
// is installed are held and written when it is.

#include <memory>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsEvent.h"
#include "platform/analytics/AnalyticsSink.h"

namespace tv {

class Analytics {
  public:
    static void Deliver(const std::string& service, const std::string& name,
                        nlohmann::ordered_json parameters);

    // While quiet, events are dropped unseen (a replay plays a flight again: nothing of it is
    // reported a second time).
    static void SetQuiet(bool quiet);
    static bool quiet();

    static void UseSink(std::unique_ptr<AnalyticsSink> sink);
    static bool hasSink();
    static const std::string& sessionId();

    static const std::vector<AnalyticsEvent>& Events();
    static Json EventsJson();
    // Forgets the events and the sink; a new session begins (tests).
    static void Reset();
};

}  // namespace tv
