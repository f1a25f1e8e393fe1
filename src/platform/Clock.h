#pragma once
// The local date and time. A scripted run sets it ({"clock": "2026-12-23 20:00:00"}) and it
// then advances with the run's unscaled time; otherwise it is the machine's local time.

#include <date/date.h>

#include <chrono>
#include <optional>
#include <string>

namespace tv {

using LocalTime = date::local_time<std::chrono::seconds>;

namespace Clock {
LocalTime Now();
// From now on Now() starts at `t` and advances with the engine's unscaled time.
void SetScripted(LocalTime t);
void UseSystem();
bool scripted();
// "2026-12-23 20:00:00" (the scripted-run form); nullopt when the text is not such a time.
std::optional<LocalTime> ParseIso(const std::string& text);
std::string FormatIso(LocalTime t);
}  // namespace Clock

}  // namespace tv
