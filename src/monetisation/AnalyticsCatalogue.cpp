/*
 * Turns each game event into calls on the two analytics services, building the event and parameter
 * names from fixed texts plus a number. The methods keep no state and don't depend on one
 * another's order; the mini-level endings share one helper and the two selection events share the
 * version text.
 */
#include "monetisation/AnalyticsCatalogue.h"

#include <charconv>

#include "platform/analytics/AnalyticsService.h"
#include "platform/analytics/EngineAnalytics.h"

namespace tv {

namespace {
// Sends the same number twice: MiniLevelFail(3) logs "M_level_fail" with a parameter of that same
// name set to 3, then again with "no" set to 3.
void Pair(const std::string& name, int levelNo) {
    AnalyticsService::LogEvent(name, name, levelNo);
    AnalyticsService::LogEvent(name,
                               std::vector<AnalyticsParameter>{{"no", static_cast<long long>(levelNo)}});
}
}  // namespace

std::string AnalyticsCatalogue::VersionText(float version) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, version);
    // to_chars writes no terminating zero, so the text's end is taken from r.ptr. The 32 bytes are
    // ample for the shortest form of a float.
    return std::string(buf, r.ptr);
}

void AnalyticsCatalogue::MiniLevelStart(int levelNo) {
    AnalyticsService::LogEvent("M_level_start", "M_level_start", levelNo);
    AnalyticsService::LogEvent("M_level_start" + std::to_string(levelNo));
}

void AnalyticsCatalogue::MiniLevelFail(int levelNo) {
    Pair("M_level_fail", levelNo);
}
void AnalyticsCatalogue::MiniLevelComplete(int levelNo) {
    Pair("M_level_complete", levelNo);
}

void AnalyticsCatalogue::LevelStart(int levelIndex) {
    AnalyticsService::LogEvent("level_start" + std::to_string(levelIndex));
}
void AnalyticsCatalogue::LevelComplete(int levelIndex) {
    AnalyticsService::LogEvent("level_complete" + std::to_string(levelIndex));
}
void AnalyticsCatalogue::LevelFail(int levelIndex) {
    AnalyticsService::LogEvent("level_fail" + std::to_string(levelIndex));
}

void AnalyticsCatalogue::CareerLevelSelection(float version, int level) {
    EngineAnalytics::CustomEvent("level_selection", {{"career_v" + VersionText(version), level}});
}

void AnalyticsCatalogue::MiniLevelSelection(float version, int level) {
    EngineAnalytics::CustomEvent("level_selection", {{"mini_v" + VersionText(version), level}});
}

}  // namespace tv
