/*
 * Keeps analytics events in one process-wide State and passes them on to a sink when there is one.
 * Deliver stores each event and either writes it at once or counts it as unwritten; UseSink later
 * sends that backlog in its original order. The state carries no lock, so calls have to come from
 * one thread.
 */
#include "platform/analytics/Analytics.h"

#include <fmt/format.h>

#include <random>

#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/PlatformTypes.h"
#include "platform/Scripting.h"

namespace tv {

namespace {

constexpr size_t kMaxKept = 10000;

std::string NewSessionId() {
    std::random_device rd;
    return fmt::format("{:08x}{:08x}", rd(), rd());
}

// `unwritten` counts back from the end of `events` and must not exceed its size, because UseSink
// subtracts it to find where the backlog starts.
struct State {
    std::vector<AnalyticsEvent> events;
    size_t unwritten = 0;  // the newest events not yet handed to a sink
    std::unique_ptr<AnalyticsSink> sink;
    std::string session = NewSessionId();
    bool quiet = false;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

void RegisterAnalyticsScripting() {
    Scripting::AddSection("analytics", [] { return Analytics::EventsJson(); });
}

void Analytics::Deliver(const std::string& service, const std::string& name,
                        nlohmann::ordered_json parameters) {
    auto& s = S();
    if (s.quiet) return;
    AnalyticsEvent e;
    e.gameTime = Engine::HasCurrent() ? Engine::Current().time() : 0.0;
    e.localTime = Clock::FormatIso(Clock::Now());
    e.service = service;
    e.name = name;
    e.parameters = std::move(parameters);
    // Dropping a tenth at once means the costly shift happens once per 1000 events. From 10000 the
    // list falls to 9000, and a backlog of 9500 is cut to 9000 to match.
    if (s.events.size() >= kMaxKept) {
        size_t drop = kMaxKept / 10;
        s.events.erase(s.events.begin(), s.events.begin() + static_cast<long>(drop));
        s.unwritten = std::min(s.unwritten, s.events.size());
    }
    s.events.push_back(e);
    if (s.sink)
        s.sink->Write(e, s.session);
    else
        ++s.unwritten;
}

// With 12 events and 3 unwritten, writing starts at index 9. A null sink detaches the current one,
// and later events pile up as unwritten again.
void Analytics::UseSink(std::unique_ptr<AnalyticsSink> sink) {
    auto& s = S();
    s.sink = std::move(sink);
    if (!s.sink) return;
    for (size_t i = s.events.size() - s.unwritten; i < s.events.size(); ++i)
        s.sink->Write(s.events[i], s.session);
    s.unwritten = 0;
}

void Analytics::SetQuiet(bool quiet) {
    S().quiet = quiet;
}
bool Analytics::quiet() {
    return S().quiet;
}

bool Analytics::hasSink() {
    return static_cast<bool>(S().sink);
}
const std::string& Analytics::sessionId() {
    return S().session;
}
const std::vector<AnalyticsEvent>& Analytics::Events() {
    return S().events;
}

// The parameters go through text to become plain Json; the replace handler swaps invalid UTF-8 for
// a substitute character where dump would otherwise throw.
Json Analytics::EventsJson() {
    Json out = Json::array();
    for (auto& e : S().events)
        out.push_back(
            {{"time", e.gameTime},
             {"service", e.service},
             {"name", e.name},
             {"parameters", Json::parse(e.parameters.dump(
                                -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace))}});
    return out;
}

void Analytics::Reset() {
    auto& s = S();
    s.events.clear();
    s.unwritten = 0;
    s.sink.reset();
    s.session = NewSessionId();
    s.quiet = false;
}

}  // namespace tv
