#pragma once
// One event as the analytics services received it.

#include <string>

#include "platform/Describe.h"

namespace tv {

struct AnalyticsEvent {
    double gameTime = 0;    // the game's scaled time, as log lines carry it
    std::string localTime;  // "2026-12-23 20:00:00"
    std::string service;    // "analytics" or "engine_analytics"
    std::string name;
    nlohmann::ordered_json parameters = nlohmann::ordered_json::object();  // in the order given
};

}  // namespace tv
