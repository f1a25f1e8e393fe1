#include "platform/Clock.h"

#include <ctime>
#include <sstream>
#include <string_view>

#include "platform/Engine.h"

namespace tv::Clock {

namespace {
struct ClockState {
    bool scripted = false;
    LocalTime base{};
    double baseEngineTime = 0.0;
};
ClockState& S() {
    static ClockState s;
    return s;
}
double EngineRealTime() {
    return Engine::HasCurrent() ? Engine::Current().unscaledTime() : 0.0;
}

// "[-]Y-M-D h:m:s" with up to four year digits and up to two elsewhere, checked before
// date::parse sees the text: that converts a seconds field which does not start with a digit
// from a value it never set (NaN in practice, and undefined behaviour).
bool HasIsoShape(std::string_view text) {
    size_t i = 0;
    auto digits = [&](size_t most) {
        size_t n = 0;
        for (; i < text.size() && n < most && text[i] >= '0' && text[i] <= '9'; ++i) ++n;
        return n > 0;
    };
    auto mark = [&](char c) {
        if (i >= text.size() || text[i] != c) return false;
        ++i;
        return true;
    };
    mark('-');
    return digits(4) && mark('-') && digits(2) && mark('-') && digits(2) && mark(' ') && digits(2) &&
           mark(':') && digits(2) && mark(':') && digits(2);
}
}  // namespace

LocalTime Now() {
    auto& s = S();
    if (s.scripted) {
        auto elapsed = static_cast<long long>(EngineRealTime() - s.baseEngineTime);
        return s.base + std::chrono::seconds(elapsed);
    }
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    auto day = date::year{tm.tm_year + 1900} / date::month{static_cast<unsigned>(tm.tm_mon + 1)} /
               date::day{static_cast<unsigned>(tm.tm_mday)};
    return date::local_days{day} + std::chrono::hours{tm.tm_hour} + std::chrono::minutes{tm.tm_min} +
           std::chrono::seconds{tm.tm_sec};
}

void SetScripted(LocalTime t) {
    auto& s = S();
    s.scripted = true;
    s.base = t;
    s.baseEngineTime = EngineRealTime();
}

void UseSystem() {
    S().scripted = false;
}
bool scripted() {
    return S().scripted;
}

std::optional<LocalTime> ParseIso(const std::string& text) {
    if (!HasIsoShape(text)) return std::nullopt;
    std::istringstream in(text);
    LocalTime t;
    in >> date::parse("%Y-%m-%d %H:%M:%S", t);
    if (in.fail()) return std::nullopt;
    in >> std::ws;
    if (!in.eof()) return std::nullopt;
    return t;
}

std::string FormatIso(LocalTime t) {
    return date::format("%Y-%m-%d %H:%M:%S", t);
}

}  // namespace tv::Clock
